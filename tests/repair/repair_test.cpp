// SPDX-License-Identifier: GPL-3.0-or-later
// RepairMojibake on Japanese texts broken in every chain it undoes, and on clean texts that
// must come back untouched.
#include "repair/repair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/repair/mojibake.h"

namespace mojikoro::repair {
namespace {

using testing::Break;
using testing::Iconv;

// Mail subjects and messages, 6 to 40 characters, and paragraphs. Between them they hold
// the characters that make chains hard: ろ/れ/る/わ (EUC bytes that CP932 takes as lead
// bytes of its NEC and IBM rows), kanji-only subjects, katakana (Shift_JIS trail bytes in
// ASCII), ー, ～ and full-width forms.
const std::vector<std::string> kJapanese = {
    "会議資料の送付について",
    "Re: 見積書のご確認",
    "【重要】パスワード変更のお願い",
    "来週の打ち合わせ日程",
    "ところで、例の件はどうなりましたか？",
    "ファイル '%s' を開けません",
    "システムエラー",
    "認証失敗",
    "取得中",
    "注意: 鍵は失効済みです",
    "プロジェクト進捗報告（第３週）",
    "2024年度の予算案について",
    "お疲れさまです～",
    "このメッセージは、以前のバージョンのプログラムで作成されたファイルを読み込むとき"
    "に表示されます。ファイルを開き直してから、もう一度保存してください。",
    "使い方: %s [オプション]... ファイル...\n"
    "ファイルの内容を標準出力へ書き出します。\n"
    "  -n, --number     すべての行に番号を付ける\n"
    "  -s, --squeeze    連続した空行を一つにまとめる\n",
    "われわれは、これらの問題について慎重に検討した結果、次の結論に達しました。"
    "まず第一に、現行の手順は複雑すぎるため、ろくに守られていません。",
};

struct ChainCase {
    const char* name;
    const char* writer;  // iconv names
    const char* reader;
    const char* explained;
    const char* sibling;  // the code page that shows many texts the same way
    const char* siblingExplained;
};

class RepairChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(RepairChainTest, EveryTextComesBackExactly) {
    const ChainCase& c = GetParam();
    for (const std::string& text : kJapanese) {
        const std::string broken = Break(text, c.writer, c.reader);
        ASSERT_NE(broken, text);
        const auto repaired = RepairMojibake(broken);
        ASSERT_TRUE(repaired.has_value()) << text << "\n" << broken;
        EXPECT_EQ(repaired->text, text) << broken;
        // Where the sibling code page shows the text the same way, either name is true.
        if (Break(text, c.writer, c.sibling) != broken ||
            ChainName(repaired->chain) != c.siblingExplained) {
            EXPECT_EQ(ChainName(repaired->chain), c.explained) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, RepairChainTest,
    ::testing::Values(
        ChainCase{"Utf8As1252", "UTF-8", "WINDOWS-1252", "UTF-8 read as Windows-1252", "ISO-8859-1",
                  "UTF-8 read as ISO-8859-1"},
        ChainCase{"Utf8AsLatin1", "UTF-8", "ISO-8859-1", "UTF-8 read as ISO-8859-1", "WINDOWS-1252",
                  "UTF-8 read as Windows-1252"},
        ChainCase{"Utf8As437", "UTF-8", "CP437", "UTF-8 read as CP437", "CP850",
                  "UTF-8 read as CP850"},
        ChainCase{"Utf8As850", "UTF-8", "CP850", "UTF-8 read as CP850", "CP437",
                  "UTF-8 read as CP437"},
        ChainCase{"SjisAs1252", "CP932", "WINDOWS-1252", "Shift_JIS read as Windows-1252",
                  "ISO-8859-1", "Shift_JIS read as ISO-8859-1"},
        ChainCase{"SjisAsLatin1", "CP932", "ISO-8859-1", "Shift_JIS read as ISO-8859-1",
                  "WINDOWS-1252", "Shift_JIS read as Windows-1252"},
        ChainCase{"SjisAs437", "CP932", "CP437", "Shift_JIS read as CP437", "CP850",
                  "Shift_JIS read as CP850"},
        ChainCase{"SjisAs850", "CP932", "CP850", "Shift_JIS read as CP850", "CP437",
                  "Shift_JIS read as CP437"},
        ChainCase{"EucAs1252", "EUC-JP", "WINDOWS-1252", "EUC-JP read as Windows-1252",
                  "ISO-8859-1", "EUC-JP read as ISO-8859-1"},
        ChainCase{"EucAsLatin1", "EUC-JP", "ISO-8859-1", "EUC-JP read as ISO-8859-1",
                  "WINDOWS-1252", "EUC-JP read as Windows-1252"},
        ChainCase{"EucAs437", "EUC-JP", "CP437", "EUC-JP read as CP437", "CP850",
                  "EUC-JP read as CP850"},
        ChainCase{"EucAs850", "EUC-JP", "CP850", "EUC-JP read as CP850", "CP437",
                  "EUC-JP read as CP437"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RepairTest, Utf8BrokenTwiceThroughWindows1252) {
    for (const std::string& text : kJapanese) {
        const std::string once = Break(text, "UTF-8", "WINDOWS-1252");
        const auto repaired = RepairMojibake(Break(once, "UTF-8", "WINDOWS-1252"));
        ASSERT_TRUE(repaired.has_value()) << text;
        EXPECT_EQ(repaired->text, text);
        EXPECT_EQ(ChainName(repaired->chain), "UTF-8 read as Windows-1252 twice");
    }
}

// EUC-JP read as CP932 the way Mojikoro's host codec reads it (bytes CP932 cannot decode
// carried in private-use code points), and the way iconv does where it can.
TEST(RepairTest, EucReadAsShiftJis) {
    for (const std::string& text : kJapanese) {
        const std::string euc = *Iconv("UTF-8", "EUC-JP", text);
        const auto repaired = RepairMojibake(encoding::Cp932ToUtf8(euc));
        ASSERT_TRUE(repaired.has_value()) << text;
        EXPECT_EQ(repaired->text, text);
        EXPECT_EQ(ChainName(repaired->chain), "EUC-JP read as Shift_JIS");
        if (const auto strict = Iconv("CP932", "UTF-8", euc)) {
            const auto again = RepairMojibake(*strict);
            ASSERT_TRUE(again.has_value()) << text;
            EXPECT_EQ(again->text, text);
        }
    }
}

// EUC-JP read by Windows' or Python's cp932, which give the bytes 0xA0 and 0xFD..0xFF (a
// trail byte of column 93 or 94 read as a lead) U+F8F0..U+F8F3: read back as those bytes.
TEST(RepairTest, EucReadByWindowsCp932) {
    const testing::LosingCp932Reader reader("\uFFFD");
    for (const std::string text :
         {"処理を続行します", "持ち込み禁止", "線の太さ", "理由を入力してください", "新しい方法"}) {
        const std::string broken = reader.Read(*Iconv("UTF-8", "EUC-JP", text));
        ASSERT_EQ(broken.find("\uFFFD"), std::string::npos) << text;
        const auto repaired = RepairMojibake(broken);
        ASSERT_TRUE(repaired.has_value()) << text << " from " << broken;
        EXPECT_EQ(repaired->text, text);
        EXPECT_EQ(ChainName(repaired->chain), "EUC-JP read as Shift_JIS");
    }
}

// Kanji-only EUC-JP reads as well-formed half-width katakana: kanji that make dictionary
// words side by side are taken back, and so are half-width katakana that make no katakana
// word even when they stand for one kanji, one pair or one particle, through iconv's strict
// CP932 and the host codec alike. "ｾﾜｺﾙ" is exactly the EUC-JP of 詳細 and no katakana word:
// it is repaired.
TEST(RepairTest, EucKanjiReadAsHalfwidthKatakana) {
    for (const std::string text :
         {"天文学", "人工知能", "更新の詳細:", "浮動小数点例外", "機能追加", "偽", "詳細",
          "%d 行: ", "(秒)", "型名", "表示名: %s", "Linux の", "と", "弱い", "隠す通知"}) {
        const std::string euc = *Iconv("UTF-8", "EUC-JP", text);
        for (const std::string& broken :
             {*Iconv("CP932", "UTF-8", euc), encoding::Cp932ToUtf8(euc)}) {
            const auto repaired = RepairMojibake(broken);
            ASSERT_TRUE(repaired.has_value()) << text << " from " << broken;
            EXPECT_EQ(repaired->text, text);
            EXPECT_EQ(ChainName(repaired->chain), "EUC-JP read as Shift_JIS");
        }
    }
    const auto repaired = RepairMojibake("ｾﾜｺﾙ");
    ASSERT_TRUE(repaired.has_value());
    EXPECT_EQ(repaired->text, "詳細");
}

// The pairs CP932 decodes to a character it writes as another pair (the second byte of 注
// and the first of 意, read as an NEC-selected IBM extension): both are tried, and the
// kanji that make a dictionary word win over as common ones that make none (履歴, not 絡解;
// 剥ぎ, a kanji and its kana, not the pair 爆成 that means nothing),
// through iconv's strict CP932 and the host codec alike.
TEST(RepairTest, EucThroughCp932PairsOfTheSameCharacter) {
    for (const std::string text : {"ご注意ください", "変更履歴を表示する", "コマンド履歴",
                                   "魚雷を発射する", "彼は着物を剥ぎとった。", "皮を剥ぎ取る"}) {
        const std::string euc = *Iconv("UTF-8", "EUC-JP", text);
        std::vector<std::string> readings = {encoding::Cp932ToUtf8(euc)};
        if (const auto strict = Iconv("CP932", "UTF-8", euc)) readings.push_back(*strict);
        for (const std::string& broken : readings) {
            const auto repaired = RepairMojibake(broken);
            ASSERT_TRUE(repaired.has_value()) << text << " from " << broken;
            EXPECT_EQ(repaired->text, text);
        }
    }
}

// Texts that two code pages show alike, Japanese glued to ASCII in a DOS code page (whose
// accented letters look like the letters of Western words), a kanji alone among ASCII, and
// a no-break space: each comes back exactly.
TEST(RepairTest, TextsThatReadAlikeOrLookWestern) {
    struct Row {
        const char* text;
        const char* writer;
        const char* reader;
    };
    const Row rows[] = {
        {"水平オフセット", "CP932", "CP850"},  // 平's trail byte is ¢ in CP850, 副's in CP437
        {"統計目標", "CP932", "CP437"},        // 統's is ¥ in CP437, 得's in CP850
        {"中央寄せ(_C)", "CP932", "CP437"},
        {"推奨", "CP932", "CP850"},
        {"SSLエラー: %s", "CP932", "CP850"},
        {"ICUロケール", "CP932", "CP437"},
        {"ユーザID:\"%s\"", "CP932", "CP850"},
        {"CFAフランBCEAO", "CP932", "CP437"},
        {"%s: %d 行: ", "CP932", "WINDOWS-1252"},
        {"(秒)", "CP932", "ISO-8859-1"},
        {"表1.15 List of basic key strokes", "CP932", "ISO-8859-1"},
        {"表3.5 一覧", "EUC-JP", "WINDOWS-1252"},
        {"左 Ctrl+左 Shift", "CP932", "CP850"},
        {"注意\n\u00A0\u00A0\n    If you can not do this, see below.", "UTF-8", "WINDOWS-1252"},
    };
    for (const Row& r : rows) {
        const std::string broken = Break(r.text, r.writer, r.reader);
        const auto repaired = RepairMojibake(broken);
        ASSERT_TRUE(repaired.has_value()) << r.text << " " << r.reader;
        EXPECT_EQ(repaired->text, r.text) << r.reader;
    }
    // A kanji-only text broken twice reads back as UTF-8, not as a longer run of kanji.
    for (const std::string text : {"縦", "群馬", "宮城"}) {
        const std::string once = Break(text, "UTF-8", "WINDOWS-1252");
        const auto repaired = RepairMojibake(Break(once, "UTF-8", "WINDOWS-1252"));
        ASSERT_TRUE(repaired.has_value()) << text;
        EXPECT_EQ(repaired->text, text);
    }
}

// UTF-8 whose every byte CP932 reads, shown as Shift_JIS: kanji alone come out as rare kanji
// among half-width katakana, which clean Japanese also holds; the UTF-8 read back decides.
// 釜's bytes hold 0x87 0x9C, NEC's copy of ∪, which CP932 writes back as JIS X 0208's 0x81 0xBE.
TEST(RepairTest, Utf8ReadAsShiftJisWhole) {
    for (const std::string text : {"北海道札幌市中央区", "福井県福井市黒丸城町", "鍵盤楽器",
                                   "横崎鼻", "正法寺", "設定ファイル", "新潟県新発田市釜杭"}) {
        const std::optional<std::string> broken = Iconv("CP932", "UTF-8", text);
        ASSERT_TRUE(broken.has_value()) << text;
        const auto repaired = RepairMojibake(*broken);
        ASSERT_TRUE(repaired.has_value()) << text << " " << *broken;
        EXPECT_EQ(repaired->text, text);
        EXPECT_EQ(ChainName(repaired->chain), "UTF-8 read as Shift_JIS");
    }
}

// UTF-8 read as Shift_JIS by a decoder that wrote U+FFFD (Python's errors="replace") or "・"
// (Windows) for each byte it could not decode. Where every lost byte is determined the text
// comes back; where one could have been several (the byte of "。" could be that of
// 「」『』 as well, ⌘'s that of ⌒), or a "・" could also be a real one before an "E", it is
// left alone.
TEST(RepairTest, Utf8ReadAsShiftJisWithLostBytes) {
    for (const char* replacement : {"\uFFFD", "・"}) {
        const testing::LosingCp932Reader reader(replacement);
        for (const std::string text :
             {"バックエンドのロードに失敗しました", "依存関係の取得中", "ファイル複写中",
              "起動時に環境を消去しません", "以下のパッケージは信頼できません:"}) {
            const std::string broken = reader.Read(text);
            ASSERT_NE(broken.find(replacement), std::string::npos) << text;
            const auto repaired = RepairMojibake(broken);
            ASSERT_TRUE(repaired.has_value()) << text << " " << broken;
            EXPECT_EQ(repaired->text, text);
            EXPECT_EQ(ChainName(repaired->chain), "UTF-8 read as Shift_JIS, lost bytes restored");
            EXPECT_EQ(ChainName(repaired->chain, NameStyle::Caption),
                      "UTF-8 read as Shift-JIS, lost bytes restored");
        }
        // A symbol against a symbol is no choice: ⌘'s last byte could as well be ⌒'s.
        for (const std::string text : {"これはテストです。", "はい、Emacs を使います", "文字化け",
                                       "⌘ キーを押しながら", "メニューの ⌘ 記号"}) {
            const std::string broken = reader.Read(text);
            const auto repaired = RepairMojibake(broken);
            EXPECT_FALSE(repaired.has_value()) << text << " -> " << repaired->text;
        }
    }
}

TEST(RepairTest, TheExamplesAsUsersSeeThem) {
    struct Row {
        const char* broken;
        const char* text;
        const char* chain;
        const char* caption;
    };
    const Row rows[] = {
        {"‚±‚ê‚Í–{“–‚Å‚·", "これは本当です", "Shift_JIS read as Windows-1252",
         "Shift-JIS read as Windows-1252"},
        {"ã\u0081“ã‚Œã\u0081¯æœ¬å½“ã\u0081§ã\u0081™", "これは本当です",
         "UTF-8 read as Windows-1252", "UTF-8 read as Windows-1252"},
        {"¤³¤ì¤ÏËÜÅö¤Ç¤¹", "これは本当です", "EUC-JP read as Windows-1252",
         "EUC-JP read as Windows-1252"},
        // As typed or pasted by hand, without the C1 controls of the bytes 0x81 and 0x8D: the
        // kana they belonged to are the only Japanese their places allow.
        {"ã“ã‚Œã¯æœ¬å½“ã§ã™", "これは本当です", "UTF-8 read as Windows-1252",
         "UTF-8 read as Windows-1252"},
    };
    for (const Row& r : rows) {
        const auto repaired = RepairMojibake(r.broken);
        ASSERT_TRUE(repaired.has_value()) << r.broken;
        EXPECT_EQ(repaired->text, r.text);
        EXPECT_EQ(ChainName(repaired->chain), r.chain);
        EXPECT_EQ(ChainName(repaired->chain, NameStyle::Caption), r.caption);
    }
}

// Texts that are not broken, or not Japanese when read back: every one stays as it is.
TEST(RepairTest, CleanTextsAreLeftAlone) {
    const char* const clean[] = {
        "",
        "plain ASCII, nothing to do",
        "これは普通の日本語の文章です。",
        "会議資料",
        // kanji whose Shift_JIS lead byte is EUC-JP's mark of half-width katakana
        "室軸",
        "実写",
        "手首を車で",
        "It’s John’s “new” café — 5 € © 2024",
        "Müller, Straße 5, Göttingen",
        "Le dépôt a été créé à l’instant : « ça marche ».",
        "Ärger über Öl: „Daten“ geöffnet",
        "Südösterbotten",
        "Xârâcùù",  // a language's name: its letters read as katakana and a kanji in CP850
        "År",       // a capital and a small letter read as one kanji in CP850
        "SUMMAN ÄR %x",
        "¿¿??",
        "©®",
        "Total: “–” (5)",
        "コンピュータ・サイエンス・ガイド",
        "ﾃﾞｰﾀ・ﾍﾞｰｽ",
        "naïve façade, Ægir, œuvre",
        "价格：¥120，请尽快付款。",
        "這是繁體中文的句子。",
        "Привет, мир",
        "안녕하세요",
        "今日はいい天気 😊🎉",
        "ｶﾀｶﾅ ﾃｽﾄ",
        "ﾊﾟｽﾜｰﾄﾞ",
        "ｺﾝﾋﾟｭｰﾀ",
        // katakana words whose bytes read as EUC-JP kanji that make no word, or that stand
        // alone between them, or box drawing
        "ﾀｸｼｰ",
        "ｾﾚｸﾄ",
        "ｺﾝﾀｰ",
        "ｸｰﾊﾝ",
        "ｼｰﾄﾌｨｰﾀﾞ",
        "ﾂｲｽﾄ･ﾍﾟｱ･ｹｰﾌﾞﾙ",
        "ﾎﾞｲｽ･ﾒｰﾙ･ﾎﾞｯｸｽ",
        // a name spelled out with "･" between words and a single kana (紺ゲデ為 as EUC-JP)
        "ｺｰ･ｲ･ﾇｰﾙ",
        // katakana words whose bytes read as one everyday kanji or a pair of them (化, 子,
        // 精, 抑化, 式図度, 精プ化), a word said twice (何何), and names in no dictionary
        // whose kanji make no word (登抑, 際留)
        "ｲｽ",
        "ｻﾒ",
        "ﾀｺ",
        "ﾍﾞｲｽ",
        "ｼｰｿﾞﾅﾙ",
        "ﾀｺ･ﾗｲｽ",
        "ｲｿｲｿ",
        "ﾅﾐﾍﾞ",
        "ｺﾝﾎｱ",
        "%s 失敗: 終了ｺｰﾄﾞ %d",
        "Ã©",
        "Itâ€™s",  // broken, but what it reads back to is no Japanese
        "±×÷°µ¶·",
        "╔══╗ ║ok║ ╚══╝",
        "© ®",
        // tables of signs and letters, drawings and recipes, read as nothing
        "±°²³µ¶·¹»¼½¾",
        "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ",
        "ìíîï",
        "ùúûü",
        "½½½½",
        "ïïïï",
        "╔═╗║╚╝",
        "╔══════╗\n║ MENU ║\n╚══════╝",
        "┌──┬──┐\n│a │b │\n└──┴──┘",
        "╠═╬╧",
        "░▒▓█▀▄■",
        "Add ½ cup sugar, ¼ tsp salt and ¾ cup milk.",
        "½ ¼ ¾",
        "Temp: 20°C ± 2°, x² + y³",
        // other languages
        "¿Qué? ¡Hola!",
        "Informação e ação, coração",
        "Zażółć gęślą jaźń",
        "Příliš žluťoučký kůň úpěl ďábelské ódy",
        "Καλημέρα κόσμε",
        "Съешь же ещё этих мягких французских булок",
        "한국어 문장입니다",
        "简体中文的句子，价格￥100。",
        "繁體中文：資訊與網際網路",
        "∑∫√∞≈≠≤≥",
        "∑ x² = ∫ f(x) dx, √2 ≈ 1.414",
        // short words of one accented letter and one more, whose bytes are one kanji (CP437's
        // "în" is 系), between blanks or at an end
        "Intervalul de timp în milisecunde în care un spinner face un ciclu complet",
        "Produce în acest director în loc de cwd",
        "nu se poate scrie în %s în modul catman",
        "în cazul în care",
    };
    for (const char* text : clean) {
        const auto repaired = RepairMojibake(text);
        EXPECT_FALSE(repaired.has_value())
            << text << " -> " << repaired->text << " (" << ChainName(repaired->chain) << ")";
    }
}

// Where the lost byte could have been one of several (、 」 』 【 all fit "ã€"), the text
// is left as it is.
TEST(RepairTest, LostBytesThatAreNotDeterminedLeaveTheTextAlone) {
    EXPECT_FALSE(RepairMojibake("ã“ã‚Œã¯ã€æœ¬å½“ã§ã™").has_value());
    // "ã®" is の with its 0x81 dropped, and EUC-JP's 透 read as CP850: one Japanese
    // character either way is a guess.
    EXPECT_FALSE(RepairMojibake("Ubuntu 10.04 'Lucid Lynx' ã® CD-ROM").has_value());
}

TEST(RepairTest, InputThatIsNotUtf8IsLeftAlone) {
    EXPECT_FALSE(RepairMojibake("\x82\xB1\x82\xEA").has_value());
    EXPECT_FALSE(RepairMojibake("\xC3").has_value());
    EXPECT_FALSE(RepairMojibake("\xED\xA0\x80").has_value());  // a surrogate
}

TEST(RepairTest, ARepairedTextIsNotRepairedAgain) {
    for (const std::string& text : kJapanese) {
        const auto repaired = RepairMojibake(Break(text, "CP932", "WINDOWS-1252"));
        ASSERT_TRUE(repaired.has_value());
        EXPECT_FALSE(RepairMojibake(repaired->text).has_value()) << text;
    }
    // Found by fuzzing: signs read as EUC-JP kanji that Shift_JIS read back as katakana, and
    // signs read as EUC-JP half-width katakana that make no word (ｽｪ, which reads as 終).
    for (const std::string text : {"¼¼¼´", "Ä¢Ä¬"}) {
        const auto once = RepairMojibake(text);
        if (once.has_value()) {
            EXPECT_FALSE(RepairMojibake(once->text).has_value()) << once->text;
        }
    }
}

}  // namespace
}  // namespace mojikoro::repair
