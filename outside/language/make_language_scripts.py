#!/usr/bin/env python3
"""Writes the resource scripts of the settings library's language modules from one phrase book.

For each language (English, German, Japanese) a string module VDRXS<LANG> and a dialog module
VDRXR<LANG>, each holding one language. Strings so far: paper names (300-332), source names
(200-211), the unit label (700), media names (1301-1315), the default font (3300) and paper-type
names (9800-9808). The dialog modules carry the dialogs of the property pages as those are
built; until then they hold the module's own name only.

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

# Dialog-module strings: the module names itself (the property pages add their dialogs here).
DIALOG_PHRASES = {
    1: {'en': 'VDRX settings dialogs (English)', 'de': 'VDRX-Einstellungsdialoge (Deutsch)', 'ja': 'VDRX設定ダイアログ(日本語)'},
}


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
            '  style 0x80C80080',
            '  font 8 "Shell Dlg"',
            f'  control 1111 STATIC {t["name"]} 7 9 60 8',
            '  control 1112 EDIT "" 70 7 100 12 0x10080 0x200',
            f'  control 1120 STATIC {t["pin"]} 7 27 60 8',
            '  control 1121 EDIT "" 70 25 40 12 0x12080 0x200',
            f'  control 1113 BUTTON {t["ask"]} 7 44 160 10 0x10003',
            f'  control 2808 BUTTON {t["keep"]} 7 57 160 10 0x10003',
            f'  control 1 BUTTON {t["ok"]} 65 75 50 14 0x10001',
            f'  control 2 BUTTON {t["cancel"]} 120 75 50 14 0x10000',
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


def quoted(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def write(name, description, language_id, phrases, lang, dialogs=()):
    lines = [f'# {description}',
             '# Written by make_language_scripts.py from its phrase book; edit the phrase book, not this file.',
             f'language 0x{language_id:04X}',
             'strings {']
    for ident in sorted(phrases):
        lines.append(f'  {ident} {quoted(phrases[ident][lang])}')
    lines.append('}')
    for ident in dialogs:
        lines += job_details_dialog(ident, lang)
    if dialogs:
        lines.append(f'bitmap 420 {quoted(OVERLAY_FILE)}')
    with open(os.path.join(HERE, name + '.rc'), 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')


def main():
    write_overlay_bitmap()
    for suffix, (lang, language_id, english_name) in LANGS.items():
        write('VDRXS' + suffix, f'Settings library strings in {english_name}.', language_id, PHRASES, lang)
        write('VDRXR' + suffix, f'Settings library dialogs in {english_name}.', language_id, DIALOG_PHRASES, lang,
              dialogs=(1100, 1101))


if __name__ == '__main__':
    main()
