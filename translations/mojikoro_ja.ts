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
</TS>
