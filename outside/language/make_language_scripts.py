#!/usr/bin/env python3
"""Writes the resource scripts of the settings library's language modules from one phrase book.

For each language (English, German, Japanese) a string module VDRXS<LANG> and a dialog module
VDRXR<LANG>, each holding one language. Strings so far: paper names (300-332), source names
(200-211), the unit label (700), media names (1301-1315), the default font (3300) and paper-type
names (9800-9808), and the texts of the property sheets. The dialog modules carry the dialog
templates of the property pages and their pictures (drawn at build time by vdpictures).

    outside/language/make_language_scripts.py      (run from anywhere; rewrites the .rc files here)
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

LANGS = {'ENU': ('en', 0x0409, 'English'), 'DEU': ('de', 0x0407, 'German'), 'JPN': ('ja', 0x0411, 'Japanese')}

# identifier: {language: text}. "%d" in a paper name is filled by the driver with a size.
PHRASES = {
    # Sources (names are cut to 23 characters by the lists).
    200: {'en': 'Tray 1', 'de': 'Fach 1', 'ja': 'トレイ1'},
    201: {'en': 'Tray 2', 'de': 'Fach 2', 'ja': 'トレイ2'},
    202: {'en': 'High Capacity Feeder', 'de': 'Großraumzuführung', 'ja': '大容量給紙ユニット'},
    203: {'en': 'Manual Feed', 'de': 'Manuelle Zufuhr', 'ja': '手差し'},
    204: {'en': 'Tray 3', 'de': 'Fach 3', 'ja': 'トレイ3'},
    209: {'en': 'Tray 4', 'de': 'Fach 4', 'ja': 'トレイ4'},
    210: {'en': 'Tray 5', 'de': 'Fach 5', 'ja': 'トレイ5'},
    211: {'en': 'Auto Select', 'de': 'Automatische Auswahl', 'ja': '自動選択'},
    # Papers, by name string of the paper-name table.
    300: {'en': 'A4', 'de': 'A4', 'ja': 'A4'},
    301: {'en': 'A5', 'de': 'A5', 'ja': 'A5'},
    302: {'en': 'A6', 'de': 'A6', 'ja': 'A6'},
    303: {'en': 'B5 (JIS)', 'de': 'B5 (JIS)', 'ja': 'B5 (JIS)'},
    304: {'en': 'Free Size', 'de': 'Freies Format', 'ja': 'フリーサイズ'},
    305: {'en': 'Letter', 'de': 'Letter', 'ja': 'レター'},
    306: {'en': 'Legal', 'de': 'Legal', 'ja': 'リーガル'},
    307: {'en': 'Legal 13', 'de': 'Legal 13', 'ja': 'リーガル13'},
    308: {'en': 'Executive', 'de': 'Executive', 'ja': 'エグゼクティブ'},
    309: {'en': 'Postcard', 'de': 'Postkarte', 'ja': 'はがき'},
    310: {'en': 'Double Postcard', 'de': 'Doppelpostkarte', 'ja': '往復はがき'},
    311: {'en': 'Envelope Chou 3', 'de': 'Umschlag Chou 3', 'ja': '長形3号封筒'},
    312: {'en': 'Envelope Chou 4', 'de': 'Umschlag Chou 4', 'ja': '長形4号封筒'},
    313: {'en': 'Envelope You 4', 'de': 'Umschlag You 4', 'ja': '洋形4号封筒'},
    314: {'en': 'User Defined', 'de': 'Benutzerdefiniert', 'ja': 'ユーザー定義'},
    315: {'en': 'Envelope DL', 'de': 'Umschlag DL', 'ja': 'DL封筒'},
    316: {'en': 'Envelope C5', 'de': 'Umschlag C5', 'ja': 'C5封筒'},
    317: {'en': 'Envelope #10', 'de': 'Umschlag #10', 'ja': '#10封筒'},
    318: {'en': 'A3', 'de': 'A3', 'ja': 'A3'},
    319: {'en': 'B4 (JIS)', 'de': 'B4 (JIS)', 'ja': 'B4 (JIS)'},
    320: {'en': 'Custom %d x %d', 'de': 'Benutzerformat %d x %d', 'ja': 'カスタム %d x %d'},
    321: {'en': 'Envelope Monarch', 'de': 'Umschlag Monarch', 'ja': 'モナーク封筒'},
    322: {'en': 'Envelope #9', 'de': 'Umschlag #9', 'ja': '#9封筒'},
    323: {'en': 'Envelope C4', 'de': 'Umschlag C4', 'ja': 'C4封筒'},
    324: {'en': 'A3 Nobi', 'de': 'A3 Nobi', 'ja': 'A3ノビ'},
    325: {'en': 'A3', 'de': 'A3', 'ja': 'A3'},
    326: {'en': 'B4 (JIS)', 'de': 'B4 (JIS)', 'ja': 'B4 (JIS)'},
    327: {'en': 'A3 Wide', 'de': 'A3 Breit', 'ja': 'A3ワイド'},
    328: {'en': 'Legal 13.5', 'de': 'Legal 13.5', 'ja': 'リーガル13.5'},
    329: {'en': 'Tabloid', 'de': 'Tabloid', 'ja': 'タブロイド'},
    330: {'en': 'Tabloid Extra', 'de': 'Tabloid Extra', 'ja': 'タブロイドエクストラ'},
    331: {'en': 'Half Letter', 'de': 'Half Letter', 'ja': 'ハーフレター'},
    332: {'en': 'Envelope Kaku 2', 'de': 'Umschlag Kaku 2', 'ja': '角形2号封筒'},
    # Unit label of lengths.
    700: {'en': 'mm', 'de': 'mm', 'ja': 'mm'},
    # Media, by name string of the media table.
    1301: {'en': 'Thick Paper', 'de': 'Dickes Papier', 'ja': '厚紙'},
    1302: {'en': 'Plain Paper', 'de': 'Normalpapier', 'ja': '普通紙'},
    1303: {'en': 'Transparency', 'de': 'Folie', 'ja': 'OHPフィルム'},
    1304: {'en': 'Extra Thick Paper', 'de': 'Extradickes Papier', 'ja': '特厚紙'},
    1306: {'en': 'Envelope', 'de': 'Umschlag', 'ja': '封筒'},
    1308: {'en': 'Labels', 'de': 'Etiketten', 'ja': 'ラベル紙'},
    1309: {'en': 'Coated Paper', 'de': 'Gestrichenes Papier', 'ja': 'コート紙'},
    1310: {'en': 'Postcard', 'de': 'Postkarte', 'ja': 'はがき'},
    1311: {'en': 'Recycled Paper', 'de': 'Recyclingpapier', 'ja': '再生紙'},
    1312: {'en': 'Letterhead', 'de': 'Briefpapier', 'ja': 'レターヘッド'},
    1314: {'en': 'Printer Default', 'de': 'Druckervorgabe', 'ja': 'プリンターの設定'},
    1315: {'en': 'Thin Paper', 'de': 'Dünnes Papier', 'ja': '薄紙'},
    # The face name of the printer's font substitutions.
    3300: {'en': 'Arial', 'de': 'Arial', 'ja': 'MS Mincho'},
    # Page titles of the property sheets.
    2004: {'en': 'Color', 'de': 'Farbe', 'ja': 'カラー'},
    2013: {'en': 'Device Options', 'de': 'Geräteoptionen', 'ja': 'デバイスオプション'},
    2014: {'en': 'Setup', 'de': 'Einrichtung', 'ja': '基本設定'},
    2015: {'en': 'Job Options', 'de': 'Auftragsoptionen', 'ja': 'ジョブオプション'},
    # Caption of warnings.
    # Setup page labels and buttons.
    4001: {'en': 'Paper size:', 'de': 'Papierformat:', 'ja': '用紙サイズ:'},
    4002: {'en': 'Paper source:', 'de': 'Papierzufuhr:', 'ja': '給紙方法:'},
    4003: {'en': 'Media type:', 'de': 'Medientyp:', 'ja': '用紙種類:'},
    4004: {'en': 'Feed Options...', 'de': 'Zufuhroptionen...', 'ja': '給紙オプション...'},
    4005: {'en': 'Layout:', 'de': 'Layout:', 'ja': 'レイアウト:'},
    4006: {'en': 'Layout Options...', 'de': 'Layoutoptionen...', 'ja': 'レイアウトオプション...'},
    4007: {'en': 'Two-sided printing:', 'de': 'Beidseitiger Druck:', 'ja': '両面印刷:'},
    4008: {'en': 'Save...', 'de': 'Speichern...', 'ja': '保存...'},
    4009: {'en': 'Delete', 'de': 'Löschen', 'ja': '削除'},
    4010: {'en': 'Defaults', 'de': 'Standard', 'ja': '標準に戻す'},
    4011: {'en': 'About...', 'de': 'Info...', 'ja': 'バージョン情報...'},
    4012: {'en': 'Preview', 'de': 'Vorschau', 'ja': 'プレビュー'},
    4117: {'en': 'Booklet and poster printing need a printer that spools its jobs.',
           'de': 'Broschüren- und Posterdruck brauchen einen Drucker, der Aufträge spoolt.',
           'ja': '小冊子とポスター印刷には、スプールする設定のプリンターが必要です。'},
    4119: {'en': 'Delete the selected driver setting?', 'de': 'Die gewählte Treibereinstellung löschen?',
           'ja': '選択したドライバー設定を削除しますか?'},
    # Driver settings.
    4400: {'en': 'Default settings', 'de': 'Standardeinstellungen', 'ja': '標準設定'},
    4401: {'en': 'Modified settings', 'de': 'Geänderte Einstellungen', 'ja': '変更された設定'},
    # Layout entries.
    4600: {'en': 'Normal', 'de': 'Normal', 'ja': '標準'},
    4601: {'en': 'Booklet', 'de': 'Broschüre', 'ja': '小冊子'},
    4602: {'en': 'Poster', 'de': 'Poster', 'ja': 'ポスター'},
    4603: {'en': '2 pages per sheet', 'de': '2 Seiten pro Blatt', 'ja': '2ページ/枚'},
    4604: {'en': '4 pages per sheet', 'de': '4 Seiten pro Blatt', 'ja': '4ページ/枚'},
    4605: {'en': '6 pages per sheet', 'de': '6 Seiten pro Blatt', 'ja': '6ページ/枚'},
    4606: {'en': '8 pages per sheet', 'de': '8 Seiten pro Blatt', 'ja': '8ページ/枚'},
    4607: {'en': '9 pages per sheet', 'de': '9 Seiten pro Blatt', 'ja': '9ページ/枚'},
    4608: {'en': '16 pages per sheet', 'de': '16 Seiten pro Blatt', 'ja': '16ページ/枚'},
    # Duplex entries.
    4700: {'en': 'None', 'de': 'Aus', 'ja': 'しない'},
    4701: {'en': 'Long edge', 'de': 'Lange Kante', 'ja': '長辺とじ'},
    4702: {'en': 'Short edge', 'de': 'Kurze Kante', 'ja': '短辺とじ'},
    # Output bins.
    5400: {'en': 'Face down', 'de': 'Schriftseite unten', 'ja': 'フェイスダウン'},
    5401: {'en': 'Face up', 'de': 'Schriftseite oben', 'ja': 'フェイスアップ'},
    5402: {'en': 'Finisher tray 1', 'de': 'Finisher-Fach 1', 'ja': 'フィニッシャートレイ1'},
    5403: {'en': 'Finisher tray 2', 'de': 'Finisher-Fach 2', 'ja': 'フィニッシャートレイ2'},
    5404: {'en': 'Other', 'de': 'Andere', 'ja': 'その他'},
    # Conflict dialog.
    9200: {'en': '%s: these settings change with it.', 'de': '%s: diese Einstellungen ändern sich mit.',
           'ja': '%s: 次の設定も変更されます。'},
    9201: {'en': 'Setting', 'de': 'Einstellung', 'ja': '設定'},
    9202: {'en': 'Current', 'de': 'Aktuell', 'ja': '現在'},
    9203: {'en': 'New', 'de': 'Neu', 'ja': '変更後'},
    9204: {'en': 'Paper size', 'de': 'Papierformat', 'ja': '用紙サイズ'},
    9205: {'en': 'Paper source', 'de': 'Papierzufuhr', 'ja': '給紙方法'},
    9206: {'en': 'Media type', 'de': 'Medientyp', 'ja': '用紙種類'},
    9207: {'en': 'Two-sided printing', 'de': 'Beidseitiger Druck', 'ja': '両面印刷'},
    9208: {'en': 'Output tray', 'de': 'Ausgabefach', 'ja': '排紙先'},
    9209: {'en': 'Layout', 'de': 'Layout', 'ja': 'レイアウト'},
    9210: {'en': 'Fit to paper', 'de': 'An Papier anpassen', 'ja': '用紙に合わせる'},
    9212: {'en': 'Long-edge feed', 'de': 'Längsseitige Zufuhr', 'ja': '長辺給紙'},
    9213: {'en': 'Finishing', 'de': 'Endverarbeitung', 'ja': 'フィニッシング'},
    9300: {'en': 'Off', 'de': 'Aus', 'ja': 'オフ'},
    9301: {'en': 'On', 'de': 'Ein', 'ja': 'オン'},
    # Free size and About dialogs.
    9400: {'en': 'Width:', 'de': 'Breite:', 'ja': '幅:'},
    9401: {'en': 'Length:', 'de': 'Länge:', 'ja': '長さ:'},
    9402: {'en': 'VDRX printer driver', 'de': 'VDRX-Druckertreiber', 'ja': 'VDRXプリンタードライバー'},
    # Layout options dialog: labels, borders, page orders, binding sides, signatures, poster
    # sizes, the number error box and the unit of hundredths of an inch.
    701: {'en': '1/100 in', 'de': '1/100 Zoll', 'ja': '1/100インチ'},
    3804: {'en': 'Number error\n%s %s -- %s', 'de': 'Zahlenfehler\n%s %s -- %s', 'ja': '数値エラー\n%s %s -- %s'},
    4302: {'en': 'Binding width:', 'de': 'Bundstegbreite:', 'ja': 'とじしろ幅:'},
    4316: {'en': 'Overlap width:', 'de': 'Überlappungsbreite:', 'ja': '重なり幅:'},
    4810: {'en': 'Pages per sheet:', 'de': 'Seiten pro Blatt:', 'ja': 'ページ数/枚:'},
    4811: {'en': 'Page border:', 'de': 'Seitenrand:', 'ja': '枠線:'},
    4812: {'en': 'Page order:', 'de': 'Seitenfolge:', 'ja': '配置順:'},
    4813: {'en': 'Binding:', 'de': 'Bindung:', 'ja': 'とじ位置:'},
    4814: {'en': 'Binding width:', 'de': 'Bundstegbreite:', 'ja': 'とじしろ幅:'},
    4815: {'en': 'Signature:', 'de': 'Lage:', 'ja': '分冊:'},
    4816: {'en': 'Two-up booklet', 'de': 'Zweifach-Broschüre', 'ja': '2アップ小冊子'},
    4817: {'en': 'Bind on the right', 'de': 'Rechts binden', 'ja': '右とじ'},
    4818: {'en': 'Binding margin', 'de': 'Bundsteg', 'ja': 'とじしろ'},
    4819: {'en': 'Option 1', 'de': 'Option 1', 'ja': 'オプション1'},
    4859: {'en': 'Option 2', 'de': 'Option 2', 'ja': 'オプション2'},
    4860: {'en': 'Poster size:', 'de': 'Postergröße:', 'ja': 'ポスターサイズ:'},
    4861: {'en': 'Registration marks', 'de': 'Passermarken', 'ja': 'トンボ'},
    4862: {'en': 'Colour...', 'de': 'Farbe...', 'ja': '色...'},
    4863: {'en': 'Overlap:', 'de': 'Überlappung:', 'ja': '重なり:'},
    4820: {'en': 'None', 'de': 'Kein', 'ja': 'なし'},
    4821: {'en': 'Thin line', 'de': 'Dünne Linie', 'ja': '細線'},
    4822: {'en': 'Thick line', 'de': 'Dicke Linie', 'ja': '太線'},
    4823: {'en': 'Dotted line', 'de': 'Punktierte Linie', 'ja': '点線'},
    4824: {'en': 'Double line', 'de': 'Doppellinie', 'ja': '二重線'},
    4825: {'en': 'Crop marks', 'de': 'Schnittmarken', 'ja': 'トンボ線'},
    4830: {'en': 'Across, then down', 'de': 'Quer, dann abwärts', 'ja': '横方向、上から'},
    4831: {'en': 'Down, then across', 'de': 'Abwärts, dann quer', 'ja': '縦方向、左から'},
    4832: {'en': 'Across from the right, then down', 'de': 'Quer von rechts, dann abwärts', 'ja': '横方向、右から'},
    4833: {'en': 'Down, then across from the right', 'de': 'Abwärts, dann quer von rechts', 'ja': '縦方向、右から'},
    4840: {'en': 'None', 'de': 'Keine', 'ja': 'なし'},
    4841: {'en': 'Left', 'de': 'Links', 'ja': '左'},
    4842: {'en': 'Top', 'de': 'Oben', 'ja': '上'},
    4843: {'en': 'Right', 'de': 'Rechts', 'ja': '右'},
    4844: {'en': 'Bottom', 'de': 'Unten', 'ja': '下'},
    4845: {'en': 'As the pages stand', 'de': 'Wie die Seiten stehen', 'ja': 'ページの向きに合わせる'},
    4900: {'en': 'All pages in one', 'de': 'Alle Seiten in einer', 'ja': '分冊しない'},
    4901: {'en': '1 sheet', 'de': '1 Blatt', 'ja': '1枚ごと'},
    4902: {'en': '2 sheets', 'de': '2 Blätter', 'ja': '2枚ごと'},
    4903: {'en': '3 sheets', 'de': '3 Blätter', 'ja': '3枚ごと'},
    4904: {'en': '4 sheets', 'de': '4 Blätter', 'ja': '4枚ごと'},
    4905: {'en': 'All pages in one (two-up)', 'de': 'Alle Seiten in einer (zweifach)', 'ja': '分冊しない(2アップ)'},
    4906: {'en': '1 sheet (two-up)', 'de': '1 Blatt (zweifach)', 'ja': '1枚ごと(2アップ)'},
    4907: {'en': '2 sheets (two-up)', 'de': '2 Blätter (zweifach)', 'ja': '2枚ごと(2アップ)'},
    4908: {'en': '3 sheets (two-up)', 'de': '3 Blätter (zweifach)', 'ja': '3枚ごと(2アップ)'},
    4909: {'en': '4 sheets (two-up)', 'de': '4 Blätter (zweifach)', 'ja': '4枚ごと(2アップ)'},
    4950: {'en': '2 sheets', 'de': '2 Blätter', 'ja': '2枚'},
    4951: {'en': '4 sheets (2 x 2)', 'de': '4 Blätter (2 x 2)', 'ja': '4枚(2 x 2)'},
    4952: {'en': '9 sheets (3 x 3)', 'de': '9 Blätter (3 x 3)', 'ja': '9枚(3 x 3)'},
    4953: {'en': 'Custom', 'de': 'Benutzerdefiniert', 'ja': 'カスタム'},
    # Custom poster dialog title.
    10600: {'en': 'Custom Poster', 'de': 'Benutzerdefiniertes Poster', 'ja': 'カスタムポスター'},
    # Saved driver settings: the name dialog and its refusals.
    10300: {'en': 'The name is too long: use at most 31 characters.',
            'de': 'Der Name ist zu lang: höchstens 31 Zeichen.', 'ja': '名前が長すぎます。31文字以内にしてください。'},
    10301: {'en': 'No more driver settings can be saved. Delete one first.',
            'de': 'Es können keine weiteren Treibereinstellungen gespeichert werden. Löschen Sie zuerst eine.',
            'ja': 'これ以上ドライバー設定を保存できません。先にいずれかを削除してください。'},
    10302: {'en': 'A driver setting of this name exists already.',
            'de': 'Eine Treibereinstellung dieses Namens gibt es schon.', 'ja': 'この名前のドライバー設定は既にあります。'},
    10303: {'en': 'Enter a name.', 'de': 'Geben Sie einen Namen ein.', 'ja': '名前を入力してください。'},
    10304: {'en': 'Save Driver Setting', 'de': 'Treibereinstellung speichern', 'ja': 'ドライバー設定の保存'},
    10305: {'en': 'Restore the feed options too', 'de': 'Auch die Zufuhroptionen wiederherstellen',
            'ja': '給紙オプションも復元する'},
    10306: {'en': 'Name:', 'de': 'Name:', 'ja': '名前:'},
    # Paper-feed options dialog.
    9701: {'en': 'Feed Options', 'de': 'Zufuhroptionen', 'ja': '給紙オプション'},
    9702: {'en': 'Fit to paper', 'de': 'An Papier anpassen', 'ja': '用紙に合わせる'},
    9703: {'en': 'Print on:', 'de': 'Drucken auf:', 'ja': '出力用紙:'},
    9704: {'en': 'Print a cover', 'de': 'Deckblatt drucken', 'ja': '表紙を印刷する'},
    9705: {'en': 'Cover source:', 'de': 'Deckblattzufuhr:', 'ja': '表紙の給紙方法:'},
    9706: {'en': 'Cover media:', 'de': 'Deckblattmedium:', 'ja': '表紙の用紙種類:'},
    9707: {'en': 'Switch trays automatically', 'de': 'Fächer automatisch wechseln', 'ja': 'トレイを自動で切り替える'},
    9708: {'en': 'Check the paper size', 'de': 'Papierformat prüfen', 'ja': '用紙サイズをチェックする'},
    9709: {'en': 'Multipurpose tray is manual feed', 'de': 'Mehrzweckfach ist manuelle Zufuhr',
           'ja': '手差しトレイを手差し給紙として使う'},
    9710: {'en': 'Long-edge feed', 'de': 'Längsseitige Zufuhr', 'ja': '長辺給紙'},
    9711: {'en': 'Use the paper size set at the tray', 'de': 'Am Fach eingestelltes Format verwenden',
           'ja': 'トレイで設定した用紙サイズを使う'},
    9712: {'en': 'User-defined paper...', 'de': 'Benutzerdefiniertes Papier...', 'ja': 'ユーザー定義用紙...'},
    # Paper types, selected as sources (codes 512 and up).
    9800: {'en': 'Plain Paper', 'de': 'Normalpapier', 'ja': '普通紙'},
    9801: {'en': 'Thick Paper 1', 'de': 'Dickes Papier 1', 'ja': '厚紙1'},
    9802: {'en': 'Thick Paper 2', 'de': 'Dickes Papier 2', 'ja': '厚紙2'},
    9803: {'en': 'Transparency', 'de': 'Folie', 'ja': 'OHPフィルム'},
    9804: {'en': 'Envelope', 'de': 'Umschlag', 'ja': '封筒'},
    9805: {'en': 'Labels', 'de': 'Etiketten', 'ja': 'ラベル紙'},
    9806: {'en': 'Coated Paper', 'de': 'Gestrichenes Papier', 'ja': 'コート紙'},
    9807: {'en': 'Recycled Paper', 'de': 'Recyclingpapier', 'ja': '再生紙'},
    9808: {'en': 'Postcard', 'de': 'Postkarte', 'ja': 'はがき'},
    # Print-time messages: caption, job details, PC environment, colour sensor, permanent
    # overlay (its position in 600-dpi pixels and the key-command switch), RAW refusal.
    3801: {'en': 'Printer Driver', 'de': 'Druckertreiber', 'ja': 'プリンタードライバー'},
    7600: {'en': 'Enter a job name.', 'de': 'Geben Sie einen Auftragsnamen ein.', 'ja': 'ジョブ名を入力してください。'},
    7601: {'en': 'Enter a PIN of four digits.', 'de': 'Geben Sie eine vierstellige PIN ein.',
           'ja': '4桁の暗証番号を入力してください。'},
    7900: {'en': 'Job Details', 'de': 'Auftragsdetails', 'ja': 'ジョブの詳細'},
    10201: {'en': 'There is little free disk space for spooling.', 'de': 'Der freie Speicherplatz zum Spoolen ist knapp.',
            'ja': 'スプール用のディスク空き容量が不足しています。'},
    10202: {'en': 'There is little free memory.', 'de': 'Der freie Arbeitsspeicher ist knapp.',
            'ja': '空きメモリーが不足しています。'},
    10204: {'en': 'The document may not print correctly.', 'de': 'Das Dokument wird eventuell nicht richtig gedruckt.',
            'ja': '正しく印刷されない可能性があります。'},
    11400: {'en': 'The printer did not answer the colour sensor request.',
            'de': 'Der Drucker hat auf die Farbsensor-Abfrage nicht geantwortet.',
            'ja': 'プリンターがカラーセンサーの要求に応答しません。'},
    11401: {'en': 'The colour sensor reported a fault.', 'de': 'Der Farbsensor hat einen Fehler gemeldet.',
            'ja': 'カラーセンサーがエラーを報告しました。'},
    11402: {'en': 'The colour sensor readings are out of range.', 'de': 'Die Farbsensor-Messwerte liegen außerhalb des Bereichs.',
            'ja': 'カラーセンサーの測定値が範囲外です。'},
    11403: {'en': 'Colour calibration could not be done.', 'de': 'Die Farbkalibrierung war nicht möglich.',
            'ja': 'カラー調整ができませんでした。'},
    11404: {'en': 'The printer still does not answer the colour sensor request.',
            'de': 'Der Drucker antwortet weiterhin nicht auf die Farbsensor-Abfrage.',
            'ja': 'プリンターが引き続きカラーセンサーの要求に応答しません。'},
    11405: {'en': 'The colour sensor still reports a fault.', 'de': 'Der Farbsensor meldet weiterhin einen Fehler.',
            'ja': 'カラーセンサーが引き続きエラーを報告しています。'},
    11406: {'en': 'The colour sensor readings are still out of range.',
            'de': 'Die Farbsensor-Messwerte liegen weiterhin außerhalb des Bereichs.',
            'ja': 'カラーセンサーの測定値が引き続き範囲外です。'},
    11500: {'en': '600', 'de': '600', 'ja': '600'},
    11501: {'en': '300', 'de': '300', 'ja': '300'},
    11502: {'en': 'KeyCommandDisable', 'de': 'KeyCommandDisable', 'ja': 'KeyCommandDisable'},
    11700: {'en': 'This printer adds the job-information watermark, which RAW print data cannot carry. The document was not printed.',
            'de': 'Dieser Drucker fügt das Auftragsinformations-Wasserzeichen hinzu, das RAW-Druckdaten nicht tragen können. Das Dokument wurde nicht gedruckt.',
            'ja': 'このプリンターはジョブ情報透かしを付加しますが、RAW形式の印刷データには付加できません。文書は印刷されませんでした。'},
}

# Dialog-module strings: the module names itself.
DIALOG_PHRASES = {
    1: {'en': 'VDRX settings dialogs (English)', 'de': 'VDRX-Einstellungsdialoge (Deutsch)', 'ja': 'VDRX設定ダイアログ(日本語)'},
}

# Window styles the templates use, written by name (the resource compiler sums the flags). A
# style is a tuple of flag names; an empty tuple writes no style.
PAGE = ('WS_CHILD', 'DS_CONTROL')
MODAL = ('WS_POPUP', 'WS_CAPTION', 'WS_SYSMENU', 'DS_MODALFRAME', 'DS_CENTER')
LIST = ('WS_TABSTOP', 'WS_VSCROLL', 'CBS_HASSTRINGS', 'CBS_DROPDOWNLIST')
PICTURE_LIST = LIST + ('CBS_OWNERDRAWFIXED',)
PUSH = ('WS_TABSTOP',)
CHECK = ('WS_TABSTOP', 'BS_AUTOCHECKBOX')
RADIO = ('WS_TABSTOP', 'BS_AUTORADIOBUTTON')
OK_BUTTON = ('WS_TABSTOP', 'BS_DEFPUSHBUTTON')
EDIT_BOX = ('WS_TABSTOP', 'ES_AUTOHSCROLL')
NUMBER_BOX = ('WS_TABSTOP', 'ES_AUTOHSCROLL', 'ES_NUMBER')
GROUP = ('BS_GROUPBOX',)
TEXT = ()
BITMAP = ('SS_BITMAP',)
ICON = ('SS_ICON',)
FRAME = ('SS_ETCHEDFRAME',)
REPORT = ('WS_TABSTOP', 'LVS_REPORT', 'LVS_SINGLESEL')
SUNKEN = ('WS_EX_CLIENTEDGE',)


def style_text(flags):
    return '|'.join(flags) if flags else '0'


# Dialog templates: identifier -> (caption phrase, width, height, style, controls). A control is
# (id, class, text phrase or '', x, y, width, height, style[, extended style]); the texts of page
# controls are filled from the string module when the page opens.
DIALOGS = {
    100: ('Setup', 300, 230, PAGE, [
        (111, 'STATIC', 'Paper size:', 8, 8, 130, 8, TEXT),
        (112, 'COMBOBOX', '', 8, 18, 130, 120, LIST),
        (113, 'STATIC', 'Paper source:', 8, 36, 130, 8, TEXT),
        (114, 'COMBOBOX', '', 8, 46, 130, 120, LIST),
        (115, 'STATIC', 'Media type:', 8, 64, 130, 8, TEXT),
        (116, 'COMBOBOX', '', 8, 74, 130, 120, LIST),
        (117, 'BUTTON', 'Feed Options...', 8, 92, 130, 14, PUSH),
        (120, 'STATIC', 'Layout:', 8, 112, 130, 8, TEXT),
        (121, 'COMBOBOX', '', 8, 122, 130, 140, LIST),
        (122, 'BUTTON', 'Layout Options...', 8, 140, 130, 14, PUSH),
        (130, 'STATIC', 'Two-sided printing:', 8, 160, 100, 8, TEXT),
        (131, 'COMBOBOX', '', 8, 170, 100, 60, LIST),
        (132, 'STATIC', '', 112, 160, 28, 28, BITMAP),
        (141, 'COMBOBOX', '', 8, 194, 130, 60, LIST),
        (142, 'BUTTON', 'Save...', 8, 210, 62, 14, PUSH),
        (143, 'BUTTON', 'Delete', 76, 210, 62, 14, PUSH),
        (150, '"VdRegionPicture"', '', 146, 8, 96, 92, PUSH),
        (60, 'STATIC', '', 248, 8, 44, 34, BITMAP),
        (21, 'STATIC', 'Preview', 146, 104, 100, 8, TEXT),
        (30, 'STATIC', '', 146, 114, 80, 60, FRAME),
        (31, 'STATIC', '', 146, 178, 146, 8, TEXT),
        (33, 'STATIC', '', 146, 188, 146, 8, TEXT),
        (6, 'STATIC', '', 146, 198, 146, 8, TEXT),
        (20, 'BUTTON', 'Defaults', 180, 210, 54, 14, PUSH),
        (442, 'BUTTON', 'About...', 238, 210, 54, 14, PUSH),
    ]),
    200: ('Job Options', 300, 230, PAGE, [
        (201, 'BUTTON', 'Job Options', 8, 8, 284, 214, GROUP),
    ]),
    301: ('Color', 300, 230, PAGE, [
        (302, 'BUTTON', 'Color', 8, 8, 284, 214, GROUP),
    ]),
    400: ('Device Options', 300, 230, PAGE, [
        (401, 'BUTTON', 'Device Options', 8, 8, 284, 214, GROUP),
    ]),
    600: ('Feed Options', 240, 200, MODAL, [
        (611, 'BUTTON', 'Fit to paper', 8, 8, 150, 10, CHECK),
        (612, 'STATIC', 'Print on:', 20, 22, 60, 8, TEXT),
        (613, 'COMBOBOX', '', 80, 20, 152, 120, LIST),
        (621, 'BUTTON', 'Print a cover', 8, 40, 150, 10, CHECK),
        (622, 'STATIC', 'Cover source:', 20, 54, 60, 8, TEXT),
        (623, 'COMBOBOX', '', 80, 52, 152, 100, LIST),
        (624, 'STATIC', 'Cover media:', 20, 70, 60, 8, TEXT),
        (625, 'COMBOBOX', '', 80, 68, 152, 100, LIST),
        (631, 'BUTTON', 'Switch trays automatically', 8, 88, 224, 10, CHECK),
        (632, 'BUTTON', 'Check the paper size', 8, 100, 224, 10, CHECK),
        (641, 'BUTTON', 'Multipurpose tray is manual feed', 8, 112, 224, 10, CHECK),
        (642, 'BUTTON', 'Long-edge feed', 8, 124, 224, 10, CHECK),
        (643, 'BUTTON', 'Use the paper size set at the tray', 8, 136, 224, 10, CHECK),
        (650, 'BUTTON', 'User-defined paper...', 8, 152, 110, 14, PUSH),
        (20, 'BUTTON', 'Defaults', 122, 152, 54, 14, PUSH),
        (1, 'BUTTON', 'OK', 68, 178, 50, 14, OK_BUTTON),
        (2, 'BUTTON', 'Cancel', 124, 178, 50, 14, PUSH),
        (50, 'BUTTON', 'Help', 180, 178, 50, 14, PUSH),
    ]),
    700: ('Layout Options', 340, 200, MODAL, [
        (21, 'BUTTON', 'Driver Defaults', 8, 178, 74, 14, PUSH),
        (720, 'STATIC', 'Pages per sheet:', 8, 10, 80, 8, TEXT),
        (721, 'COMBOBOX', '', 90, 8, 80, 100, LIST),
        (722, 'STATIC', 'Page border:', 8, 28, 80, 8, TEXT),
        (723, 'COMBOBOX', '', 90, 26, 160, 100, PICTURE_LIST),
        (726, 'STATIC', 'Page order:', 8, 46, 80, 8, TEXT),
        (727, 'COMBOBOX', '', 90, 44, 160, 100, PICTURE_LIST),
        (728, 'COMBOBOX', '', 90, 62, 160, 100, PICTURE_LIST),
        (729, 'STATIC', 'Binding:', 8, 82, 80, 8, TEXT),
        (730, 'COMBOBOX', '', 90, 80, 160, 100, LIST),
        (741, 'STATIC', 'Signature:', 8, 10, 80, 8, TEXT),
        (742, 'COMBOBOX', '', 90, 8, 160, 100, LIST),
        (744, 'BUTTON', 'Two-up booklet', 8, 28, 160, 10, CHECK),
        (745, 'BUTTON', 'Bind on the right', 8, 40, 160, 10, CHECK),
        (746, 'BUTTON', 'Binding margin', 8, 52, 160, 10, CHECK),
        (2746, 'BUTTON', 'Option 1', 8, 64, 160, 10, CHECK),
        (2747, 'BUTTON', 'Option 2', 8, 76, 160, 10, CHECK),
        (749, 'STATIC', 'Binding width:', 8, 102, 80, 8, TEXT),
        (750, 'EDIT', '', 90, 100, 40, 12, NUMBER_BOX, SUNKEN),
        (751, 'STATIC', 'mm', 134, 102, 60, 8, TEXT),
        (760, 'STATIC', 'Poster size:', 8, 10, 80, 8, TEXT),
        (761, 'COMBOBOX', '', 90, 8, 110, 100, LIST),
        (762, 'BUTTON', 'Custom...', 204, 7, 50, 14, PUSH),
        (763, 'BUTTON', 'Registration marks', 8, 30, 130, 10, CHECK),
        (764, 'BUTTON', 'Colour...', 150, 28, 60, 14, PUSH),
        (765, 'BUTTON', 'Overlap:', 8, 48, 80, 10, CHECK),
        (766, 'EDIT', '', 90, 46, 40, 12, NUMBER_BOX, SUNKEN),
        (767, 'STATIC', 'mm', 134, 48, 60, 8, TEXT),
        (2682, 'BUTTON', 'Reduce pages in the driver', 8, 150, 246, 10, CHECK),
        (790, 'STATIC', '', 262, 8, 70, 92, FRAME),
        (1, 'BUTTON', 'OK', 168, 178, 50, 14, OK_BUTTON),
        (2, 'BUTTON', 'Cancel', 224, 178, 50, 14, PUSH),
        (50, 'BUTTON', 'Help', 280, 178, 50, 14, PUSH),
    ]),
    800: ('Custom Poster', 200, 132, MODAL, [
        (821, 'STATIC', 'Columns:', 8, 10, 50, 8, TEXT),
        (822, 'COMBOBOX', '', 60, 8, 40, 100, LIST),
        (823, 'STATIC', 'Rows:', 8, 28, 50, 8, TEXT),
        (824, 'COMBOBOX', '', 60, 26, 40, 100, LIST),
        (810, 'BUTTON', 'Direction', 8, 46, 100, 54, GROUP),
        (811, 'BUTTON', 'Automatic', 14, 58, 90, 10, CHECK),
        (812, 'BUTTON', 'Portrait', 14, 72, 90, 10, RADIO),
        (813, 'BUTTON', 'Landscape', 14, 86, 90, 10, RADIO),
        (830, 'STATIC', '', 116, 8, 76, 92, FRAME),
        (1, 'BUTTON', 'OK', 32, 110, 50, 14, OK_BUTTON),
        (2, 'BUTTON', 'Cancel', 88, 110, 50, 14, PUSH),
        (50, 'BUTTON', 'Help', 144, 110, 50, 14, PUSH),
    ]),
    1800: ('About', 180, 70, MODAL, [
        (1801, 'STATIC', 'VDRX printer driver', 10, 12, 160, 8, TEXT),
        (1, 'BUTTON', 'OK', 65, 48, 50, 14, OK_BUTTON),
    ]),
    1900: ('Custom Size', 180, 80, MODAL, [
        (1913, 'STATIC', 'Width:', 8, 10, 40, 8, TEXT),
        (1910, 'EDIT', '', 50, 8, 50, 12, EDIT_BOX, SUNKEN),
        (1912, 'STATIC', 'mm', 104, 10, 30, 8, TEXT),
        (1914, 'STATIC', 'Length:', 8, 28, 40, 8, TEXT),
        (1911, 'EDIT', '', 50, 26, 50, 12, EDIT_BOX, SUNKEN),
        (1, 'BUTTON', 'OK', 16, 58, 50, 14, OK_BUTTON),
        (2, 'BUTTON', 'Cancel', 70, 58, 50, 14, PUSH),
        (50, 'BUTTON', 'Help', 124, 58, 50, 14, PUSH),
    ]),
    1901: ('Custom Size (Wide)', 180, 80, MODAL, [
        (1913, 'STATIC', 'Width:', 8, 10, 40, 8, TEXT),
        (1910, 'EDIT', '', 50, 8, 50, 12, EDIT_BOX, SUNKEN),
        (1912, 'STATIC', 'mm', 104, 10, 30, 8, TEXT),
        (1914, 'STATIC', 'Length:', 8, 28, 40, 8, TEXT),
        (1911, 'EDIT', '', 50, 26, 50, 12, EDIT_BOX, SUNKEN),
        (1, 'BUTTON', 'OK', 16, 58, 50, 14, OK_BUTTON),
        (2, 'BUTTON', 'Cancel', 70, 58, 50, 14, PUSH),
        (50, 'BUTTON', 'Help', 124, 58, 50, 14, PUSH),
    ]),
    2100: ('Save Driver Setting', 200, 76, MODAL, [
        (2110, 'STATIC', 'Name:', 8, 10, 40, 8, TEXT),
        (2111, 'EDIT', '', 50, 8, 142, 12, EDIT_BOX, SUNKEN),
        (2112, 'BUTTON', 'Restore the feed options too', 8, 28, 184, 10, CHECK),
        (1, 'BUTTON', 'OK', 32, 54, 50, 14, OK_BUTTON),
        (2, 'BUTTON', 'Cancel', 88, 54, 50, 14, PUSH),
        (50, 'BUTTON', 'Help', 144, 54, 50, 14, PUSH),
    ]),
    2200: ('Printer Settings', 260, 150, MODAL, [
        (2202, 'STATIC', '', 8, 8, 22, 22, ICON),
        (2201, 'STATIC', '', 36, 8, 216, 24, TEXT),
        (2203, '"SysListView32"', '', 8, 36, 244, 84, REPORT, SUNKEN),
        (1, 'BUTTON', 'OK', 146, 128, 50, 14, OK_BUTTON),
        (2, 'BUTTON', 'Cancel', 202, 128, 50, 14, PUSH),
    ]),
}

# Template texts in the other languages (English is the key).
TEMPLATE_TEXTS = {
    'Setup': {'de': 'Einrichtung', 'ja': '基本設定'},
    'Job Options': {'de': 'Auftragsoptionen', 'ja': 'ジョブオプション'},
    'Color': {'de': 'Farbe', 'ja': 'カラー'},
    'Device Options': {'de': 'Geräteoptionen', 'ja': 'デバイスオプション'},
    'About': {'de': 'Info', 'ja': 'バージョン情報'},
    'VDRX printer driver': {'de': 'VDRX-Druckertreiber', 'ja': 'VDRXプリンタードライバー'},
    'Custom Size': {'de': 'Benutzerformat', 'ja': 'カスタムサイズ'},
    'Custom Size (Wide)': {'de': 'Benutzerformat (breit)', 'ja': 'カスタムサイズ(ワイド)'},
    'Width:': {'de': 'Breite:', 'ja': '幅:'},
    'Length:': {'de': 'Länge:', 'ja': '長さ:'},
    'Cancel': {'de': 'Abbrechen', 'ja': 'キャンセル'},
    'Help': {'de': 'Hilfe', 'ja': 'ヘルプ'},
    'Printer Settings': {'de': 'Druckereinstellungen', 'ja': 'プリンターの設定'},
    'Feed Options': {'de': 'Zufuhroptionen', 'ja': '給紙オプション'},
    'Defaults': {'de': 'Standard', 'ja': '標準に戻す'},
    'Layout Options': {'de': 'Layoutoptionen', 'ja': 'レイアウトオプション'},
    'Save Driver Setting': {'de': 'Treibereinstellung speichern', 'ja': 'ドライバー設定の保存'},
    'Driver Defaults': {'de': 'Treiberstandard', 'ja': 'ドライバーの標準'},
    'Custom...': {'de': 'Anpassen...', 'ja': 'カスタム...'},
    'Reduce pages in the driver': {'de': 'Seiten im Treiber verkleinern', 'ja': 'ドライバーでページを縮小する'},
    'Custom Poster': {'de': 'Benutzerdefiniertes Poster', 'ja': 'カスタムポスター'},
    'Columns:': {'de': 'Spalten:', 'ja': '列数:'},
    'Rows:': {'de': 'Zeilen:', 'ja': '行数:'},
    'Direction': {'de': 'Ausrichtung', 'ja': '方向'},
    'Automatic': {'de': 'Automatisch', 'ja': '自動'},
    'Portrait': {'de': 'Hochformat', 'ja': '縦'},
    'Landscape': {'de': 'Querformat', 'ja': '横'},
}

# Pictures drawn at build time (vdpictures): identifier -> file.
BITMAPS = {i: f'tray{i}.bmp' for i in (321, 322, 324, 325, 391, 392, 393, 394, 401, 402, 403, 404, 411, 412, 413, 414)}
BITMAPS.update({120: 'duplex120.bmp', 121: 'duplex121.bmp', 122: 'duplex122.bmp', 330: 'printer330.bmp'})
# Icons drawn at build time: the warning icon of the conflict dialog.
ICONS = {294: 'warning294.ico'}


def translated(text, lang):
    if lang == 'en' or not text:
        return text
    return TEMPLATE_TEXTS.get(text, {}).get(lang, text)


def dialog_lines(lang):
    lines = []
    for ident in sorted(DIALOGS):
        caption, width, height, style, controls = DIALOGS[ident]
        lines += [f'dialog {ident} {{', f'  caption {quoted(translated(caption, lang))}',
                  f'  rect 0 0 {width} {height}', f'  style {style_text(style)}', '  font 8 "Shell Dlg"']
        for control in controls:
            cid, cls, text, x, y, w, h, cstyle = control[:8]
            line = f'  control {cid} {cls} {quoted(translated(text, lang))} {x} {y} {w} {h} {style_text(cstyle)}'
            if len(control) > 8:
                line += f' {style_text(control[8])}'
            lines.append(line)
        lines.append('}')
    for ident in sorted(BITMAPS):
        lines.append(f'bitmap {ident} {quoted(BITMAPS[ident])}')
    for ident in sorted(ICONS):
        lines.append(f'icon {ident} {quoted(ICONS[ident])}')
    return lines


# Dialog templates of the dialog modules, per language: (identifier, caption key, controls). Texts
# in controls are phrase keys of DIALOG_TEXTS.
DIALOG_TEXTS = {
    'name': {'en': 'Job name:', 'de': 'Auftragsname:', 'ja': 'ジョブ名:'},
    'pin': {'en': 'PIN:', 'de': 'PIN:', 'ja': '暗証番号:'},
    'ask': {'en': 'Ask when printing', 'de': 'Beim Drucken fragen', 'ja': '印刷時に確認する'},
    'keep': {'en': 'Keep in the printer', 'de': 'Im Drucker behalten', 'ja': 'プリンターに保存する'},
    'ok': {'en': 'OK', 'de': 'OK', 'ja': 'OK'},
    'cancel': {'en': 'Cancel', 'de': 'Abbrechen', 'ja': 'キャンセル'},
    'title': {'en': 'Job Details', 'de': 'Auftragsdetails', 'ja': 'ジョブの詳細'},
}


def job_details_dialog(ident, lang):
    t = {key: quoted(texts[lang]) for key, texts in DIALOG_TEXTS.items()}
    return [f'dialog {ident} {{',
            f'  caption {t["title"]}',
            '  rect 0 0 180 96',
            f'  style {style_text(MODAL[:4])}',
            '  font 8 "Shell Dlg"',
            f'  control 1111 STATIC {t["name"]} 7 9 60 8',
            f'  control 1112 EDIT "" 70 7 100 12 {style_text(EDIT_BOX)} {style_text(SUNKEN)}',
            f'  control 1120 STATIC {t["pin"]} 7 27 60 8',
            f'  control 1121 EDIT "" 70 25 40 12 {style_text(NUMBER_BOX)} {style_text(SUNKEN)}',
            f'  control 1113 BUTTON {t["ask"]} 7 44 160 10 {style_text(CHECK)}',
            f'  control 2808 BUTTON {t["keep"]} 7 57 160 10 {style_text(CHECK)}',
            f'  control 1 BUTTON {t["ok"]} 65 75 50 14 {style_text(OK_BUTTON)}',
            f'  control 2 BUTTON {t["cancel"]} 120 75 50 14 {style_text(PUSH)}',
            '}']


# The permanent overlay (bitmap 420 of the dialog modules): a 1-bit framed band with a hatch,
# placed at the position strings 11500 and 11501 give (600-dpi pixels).
OVERLAY_FILE = 'overlay420.bmp'


def write_overlay_bitmap():
    import struct
    width, height = 256, 48
    row = ((width + 31) // 32) * 4
    bits = bytearray()
    for y in range(height):
        line = bytearray(row)
        for x in range(width):
            edge = x < 2 or x >= width - 2 or y < 2 or y >= height - 2
            hatch = (x + y) % 16 == 0
            if edge or hatch:
                line[x // 8] |= 0x80 >> (x % 8)
        bits += line
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 1, 0, len(bits), 0, 0, 2, 2)
    palette = bytes([255, 255, 255, 0, 0, 0, 0, 0])
    data = info + palette + bytes(bits)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(data), 0, 0, 14 + 40 + len(palette))
    with open(os.path.join(HERE, OVERLAY_FILE), 'wb') as out:
        out.write(header + data)


def job_dialog_lines(lang):
    """The print-time job dialogs and the permanent overlay bitmap."""
    lines = []
    for ident in (1100, 1101):
        lines += job_details_dialog(ident, lang)
    lines.append(f'bitmap 420 {quoted(OVERLAY_FILE)}')
    return lines


def quoted(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n') + '"'


def write(name, description, language_id, phrases, lang, extra=()):
    lines = [f'# {description}',
             '# Written by make_language_scripts.py from its phrase book; edit the phrase book, not this file.',
             f'language 0x{language_id:04X}',
             'strings {']
    for ident in sorted(phrases):
        lines.append(f'  {ident} {quoted(phrases[ident][lang])}')
    lines.append('}')
    lines += list(extra)
    with open(os.path.join(HERE, name + '.rc'), 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')


def main():
    write_overlay_bitmap()
    for suffix, (lang, language_id, english_name) in LANGS.items():
        write('VDRXS' + suffix, f'Settings library strings in {english_name}.', language_id, PHRASES, lang)
        write('VDRXR' + suffix, f'Settings library dialogs in {english_name}.', language_id, DIALOG_PHRASES, lang,
              dialog_lines(lang) + job_dialog_lines(lang))


if __name__ == '__main__':
    main()
