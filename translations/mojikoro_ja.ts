<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>JClip</name>
    <message>
        <source>Mojikoro</source>
        <translation>Mojikoro</translation>
    </message>
    <message>
        <source>Copy as &amp;JIS</source>
        <translation>JISでコピー(&amp;J)</translation>
    </message>
    <message>
        <source>Copy as &amp;EUC</source>
        <translation>EUCでコピー(&amp;E)</translation>
    </message>
    <message>
        <source>Copy as mail &amp;header</source>
        <translation>メールヘッダーでコピー(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Copy window</source>
        <translation>ウィンドウをコピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Input</source>
        <translation>英数入力(&amp;I)</translation>
    </message>
    <message>
        <source>Nyuuryoku</source>
        <translation>日本語入力</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>編集(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>追加(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Add ESCs</source>
        <translation>ESCを補う(&amp;A)</translation>
    </message>
    <message>
        <source>Decode &amp;mail headers</source>
        <translation>メールヘッダーを変換(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Repair mojibake</source>
        <translation>文字化けを直す(&amp;R)</translation>
    </message>
    <message>
        <source>Always on &amp;top</source>
        <translation>常に手前に表示(&amp;T)</translation>
    </message>
    <message>
        <source>Auto &amp;lookup</source>
        <translation>自動検索(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Ignore large strings</source>
        <translation>大きな文字列を無視(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Watch the selection too</source>
        <translation>選択範囲も取り込む(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Japanese help</source>
        <translation>日本語ヘルプ(&amp;J)</translation>
    </message>
    <message>
        <source>&amp;Bottom right</source>
        <translation>右下(&amp;B)</translation>
    </message>
    <message>
        <source>Top &amp;right</source>
        <translation>右上(&amp;R)</translation>
    </message>
    <message>
        <source>Bottom &amp;left</source>
        <translation>左下(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Top left</source>
        <translation>左上(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Other...</source>
        <translation>その他(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Start at login</source>
        <translation>ログイン時に起動(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Add to word list</source>
        <translation>単語リストに追加(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Manage dictionaries...</source>
        <translation>辞書の管理(&amp;M)...</translation>
    </message>
    <message>
        <source>&amp;Lookup phrase</source>
        <translation>語句を検索(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Word list</source>
        <translation>単語リスト(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Grow</source>
        <translation>拡大(&amp;G)</translation>
    </message>
    <message>
        <source>Shrin&amp;k</source>
        <translation>縮小(&amp;K)</translation>
    </message>
    <message>
        <source>&amp;Basic info</source>
        <translation>基本情報(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Converting Japanese</source>
        <translation>日本語の変換(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;String handling</source>
        <translation>文字列操作(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Options menu</source>
        <translation>オプションメニュー(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Lookup menu</source>
        <translation>検索メニュー(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Mojikoroについて(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Stored</source>
        <translation>記憶文字列(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>オプション(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Position</source>
        <translation>位置(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Lookup</source>
        <translation>検索(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
</context>
<context>
    <name>Dictpath</name>
    <message>
        <source>Dictionary Path</source>
        <translation>辞書のパス</translation>
    </message>
    <message>
        <source>Type a path and press Enter</source>
        <translation>パスを入力して Enter</translation>
    </message>
    <message>
        <source>Show &amp;hidden folders and files</source>
        <translation>隠しフォルダーとファイルを表示(&amp;H)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>fmrAddlist</name>
    <message>
        <source>Create Word List</source>
        <translation>単語リストの作成</translation>
    </message>
    <message>
        <source>Name (up to 8 characters or numbers) (.LST extension will be added)</source>
        <translation>名前（英数字8文字まで。.LSTが付きます）</translation>
    </message>
    <message>
        <source>Description (up to 60 chars or 30 kana and kanji) (optional)</source>
        <translation>説明（全角30文字まで。省略可）</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>frmOptions</name>
    <message>
        <source>Other Options</source>
        <translation>その他のオプション</translation>
    </message>
    <message>
        <source>Turn FEP off after lookup</source>
        <translation>検索後に日本語入力をオフ</translation>
    </message>
    <message>
        <source>Autogrow</source>
        <translation>自動拡大</translation>
    </message>
    <message>
        <source>Dictionary threshold (kB):</source>
        <translation>辞書のしきい値 (kB):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>Set systemwide hotkey:   Ctrl-</source>
        <translation>ホットキーを設定:   Ctrl-</translation>
    </message>
    <message>
        <source>Maximum hits returned:</source>
        <translation>最大検索件数:</translation>
    </message>
</context>
<context>
    <name>Editstr</name>
    <message>
        <source>Stored String Edit</source>
        <translation>記憶文字列の編集</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>上へ(&amp;U)</translation>
    </message>
    <message>
        <source>D&amp;own</source>
        <translation>下へ(&amp;O)</translation>
    </message>
    <message>
        <source>D&amp;elete</source>
        <translation>削除(&amp;E)</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>全削除(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>完了(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>ManageDict</name>
    <message>
        <source>Dictionaries</source>
        <translation>辞書</translation>
    </message>
    <message>
        <source>Dictionary #</source>
        <translation>辞書番号</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>&amp;Set...</source>
        <translation>設定...</translation>
    </message>
    <message>
        <source>Desc</source>
        <translation>説明</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>文字コード</translation>
    </message>
    <message>
        <source>shift-JIS</source>
        <translation>shift-JIS</translation>
    </message>
    <message>
        <source>JIS</source>
        <translation>JIS</translation>
    </message>
    <message>
        <source>EUC</source>
        <translation>EUC</translation>
    </message>
    <message>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>Word List Name</source>
        <translation>単語リスト名</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>新規(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>完了(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Mojikoro</source>
        <translation>Mojikoro</translation>
    </message>
    <message>
        <source>IniFile Logic Error</source>
        <translation>設定ファイルの論理エラー</translation>
    </message>
    <message>
        <source>[Section] and FileName Not Registered in Private.Ini!</source>
        <translation>設定ファイルのセクションとファイル名が選ばれていません。</translation>
    </message>
    <message>
        <source>The hotkey library %1 could not be loaded, so the system-wide hotkey is not available.</source>
        <translation>ホットキーライブラリ %1 を読み込めないため、システム全体のホットキーは使えません。</translation>
    </message>
    <message>
        <source>The hotkey library %1 could not be loaded, so the system-wide hotkey is not available.

%2</source>
        <translation>ホットキーライブラリ %1 を読み込めないため、システム全体のホットキーは使えません。

%2</translation>
    </message>
    <message>
        <source>The system-wide hotkey &quot;%1&quot; is not a letter or a digit, so no hotkey is set.</source>
        <translation>システム全体のホットキー「%1」は英字でも数字でもないため、ホットキーは設定しません。</translation>
    </message>
    <message>
        <source>The system-wide hotkey %1 could not be set. Another program may already use %1, or there is no X11 display.</source>
        <translation>システム全体のホットキー %1 を設定できませんでした。ほかのプログラムが %1 を使っているか、X11 ディスプレイがありません。</translation>
    </message>
    <message>
        <source>Could not set Mojikoro to start at login: %1</source>
        <translation>ログイン時に Mojikoro を起動するよう設定できませんでした: %1</translation>
    </message>
    <message>
        <source>Could not stop Mojikoro starting at login: %1</source>
        <translation>ログイン時の Mojikoro の起動をやめられませんでした: %1</translation>
    </message>
    <message>
        <source>This text cannot be stored: it holds three ESC characters in a row or ends with an ESC character, and the stored strings file could not give it back unchanged. Nothing was stored.</source>
        <translation>この文字列は記憶できません。ESC 文字が 3 つ続くか ESC 文字で終わるため、記憶文字列ファイルから元どおりに戻せません。何も記憶しませんでした。</translation>
    </message>
    <message>
        <source>Copy as JIS: %1.</source>
        <translation>JISでコピー: %1。</translation>
    </message>
    <message>
        <source>Copy as EUC: %1.</source>
        <translation>EUCでコピー: %1。</translation>
    </message>
    <message>
        <source>Copy as mail header: %1.</source>
        <translation>メールヘッダーでコピー: %1。</translation>
    </message>
    <message>
        <source>Could not write word list file %1</source>
        <translation>単語リストファイル %1 に書き込めませんでした</translation>
    </message>
    <message>
        <source>Could not find word list file %1</source>
        <translation>単語リストファイル %1 が見つかりません</translation>
    </message>
    <message>
        <source>Word List %1 too large to handle!</source>
        <translation>単語リスト %1 は大きすぎて扱えません。</translation>
    </message>
    <message>
        <source>Could not save word list %1: %2</source>
        <translation>単語リスト %1 を保存できませんでした: %2</translation>
    </message>
    <message>
        <source>Could not create word list %1: %2</source>
        <translation>単語リスト %1 を作成できませんでした: %2</translation>
    </message>
    <message>
        <source>Please type a name for the word list.</source>
        <translation>単語リストの名前を入力してください。</translation>
    </message>
    <message>
        <source>A word list name is up to 8 letters A-Z, digits 0-9, &quot;_&quot; or &quot;-&quot;.</source>
        <translation>単語リストの名前は、英大文字 A-Z、数字 0-9、「_」、「-」で 8 文字までです。</translation>
    </message>
    <message>
        <source>Word List %1 already exists!</source>
        <translation>単語リスト %1 はすでにあります。</translation>
    </message>
    <message>
        <source>Could not find file %1</source>
        <translation>ファイル %1 が見つかりません</translation>
    </message>
    <message>
        <source>Could not read file %1</source>
        <translation>ファイル %1 を読み込めません</translation>
    </message>
    <message>
        <source>Could not find file %1&#xd;
Please reset the path</source>
        <translation>ファイル %1 が見つかりません&#xd;
パスを設定し直してください</translation>
    </message>
    <message>
        <source>Notepad not found</source>
        <translation>エディターが見つかりません</translation>
    </message>
    <message>
        <source>The connection to the X display that watches the clipboard was lost and has been opened again. A text copied in the meantime may not have been shown.</source>
        <translation>クリップボードを監視する X ディスプレイとの接続が切れたので、接続し直しました。その間にコピーされた文字列は表示されていないかもしれません。</translation>
    </message>
    <message>
        <source>%1; the changes are kept until the program can save them.</source>
        <translation>%1。変更は保存できるようになるまで保持します。</translation>
    </message>
    <message>
        <source>&amp;Word List - %1</source>
        <translation>単語リスト(&amp;W) - %1</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 を作成できません: %2</translation>
    </message>
    <message>
        <source>Cannot set permissions for %1: %2</source>
        <translation>%1 のアクセス権を設定できません: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>Cannot flush %1: %2</source>
        <translation>%1 をディスクに書き出せません: %2</translation>
    </message>
    <message>
        <source>Cannot replace %1: %2</source>
        <translation>%1 を置き換えられません: %2</translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation>%1 を削除できません: %2</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>%1 を読み込めません</translation>
    </message>
    <message>
        <source>Cannot follow the symbolic link %1: %2</source>
        <translation>シンボリックリンク %1 をたどれません: %2</translation>
    </message>
    <message>
        <source>Nothing was written to %1: it is a symbolic link, and the links from it loop</source>
        <translation>%1 には何も書き込みませんでした: シンボリックリンクで、その先のリンクが循環しています</translation>
    </message>
    <message>
        <source>Nothing was written to %1: it is a symbolic link to %2, which does not exist</source>
        <translation>%1 には何も書き込みませんでした: 存在しない %2 へのシンボリックリンクです</translation>
    </message>
    <message>
        <source>Nothing was written to %1: it is a symbolic link to, which does not exist</source>
        <translation>%1 には何も書き込みませんでした: 存在しないファイルへのシンボリックリンクです</translation>
    </message>
    <message>
        <source>%1 belongs to another user, so it was left as it is</source>
        <translation>%1 はほかのユーザーのファイルなので、そのままにしました</translation>
    </message>
    <message>
        <source>%1 is read-only, so it was left as it is</source>
        <translation>%1 は読み取り専用なので、そのままにしました</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file</source>
        <translation>%1 はフォルダーで、ファイルではありません</translation>
    </message>
    <message>
        <source>%1 is a FIFO, not a file</source>
        <translation>%1 は FIFO で、ファイルではありません</translation>
    </message>
    <message>
        <source>%1 is a socket, not a file</source>
        <translation>%1 はソケットで、ファイルではありません</translation>
    </message>
    <message>
        <source>%1 is a device, not a file</source>
        <translation>%1 はデバイスで、ファイルではありません</translation>
    </message>
    <message>
        <source>%1 is no regular file, not a file</source>
        <translation>%1 は通常のファイルではありません</translation>
    </message>
    <message>
        <source>Cannot find the home directory for the autostart entry</source>
        <translation>自動起動の項目を置くホームディレクトリが見つかりません</translation>
    </message>
    <message>
        <source>%1, so the settings could not be read: the defaults are used</source>
        <translation>%1。設定を読み込めないので、既定の設定を使います</translation>
    </message>
</context>
</TS>
