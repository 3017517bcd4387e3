#!/usr/bin/env python3
"""Writes the resource scripts of the status-string modules from one phrase book.

Every string the status loader can ask for is made here, in English, German and Japanese:
short texts by status row, detail texts (plain, or templates with one %s), paper names
(1000-1099), paper tray fillers (2000-2008) and toner colour fillers (3000-3004). The status rows
and their string identifiers are read from loader/status_table.cpp, so the texts follow the table.

    outside/status/make_status_scripts.py      (run from anywhere; rewrites the .rc files here)
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, '..', '..', 'loader', 'status_table.cpp')

LANGS = ('en', 'de', 'ja')
COLOURS = {'en': ['cyan', 'magenta', 'yellow', 'black'],
           'de': ['Cyan', 'Magenta', 'Gelb', 'Schwarz'],
           'ja': ['シアン', 'マゼンタ', 'イエロー', 'ブラック']}
COLOURS_CAP = {'en': ['Cyan', 'Magenta', 'Yellow', 'Black'], 'de': COLOURS['de'], 'ja': COLOURS['ja']}
TRAY = {'en': 'Tray {n}', 'de': 'Fach {n}', 'ja': 'トレイ{n}'}

# Short and detail texts of the status rows outside the hundred blocks, by first code of a
# range: (short, detail) per language. {c}/{C} is the colour of the range's k-th code (cyan,
# magenta, yellow, black), {n} its 1-based position, {t} the tray named by n.
ROWS = {
    0: {'en': ('Ready', 'The printer is ready to print.'),
        'de': ('Bereit', 'Der Drucker ist druckbereit.'),
        'ja': ('印刷可能', 'プリンターは印刷できる状態です。')},
    10001: {'en': [('Warming up', 'The printer is warming up and will be ready in a moment.'),
                   ('Energy saver', 'The printer is in energy saver mode and wakes up when a job arrives.')],
            'de': [('Aufwärmen', 'Der Drucker wärmt auf und ist gleich bereit.'),
                   ('Energiesparmodus', 'Der Drucker spart Energie und wacht auf, sobald ein Auftrag eintrifft.')],
            'ja': [('ウォームアップ中', 'プリンターはウォームアップ中です。しばらくお待ちください。'),
                   ('省エネモード', 'プリンターは省エネモードです。ジョブを受信すると復帰します。')]},
    10003: {'en': ('Printing', 'The printer is printing a job.'),
            'de': ('Druckt', 'Der Drucker druckt einen Auftrag.'),
            'ja': ('印刷中', 'プリンターはジョブを印刷しています。')},
    10005: {'en': ('Processing', 'The printer is processing the data of a job.'),
            'de': ('Verarbeitung', 'Der Drucker verarbeitet die Daten eines Auftrags.'),
            'ja': ('データ処理中', 'プリンターはジョブのデータを処理しています。')},
    10007: {'en': ('Cancelling job', 'The printer is cancelling the current job.'),
            'de': ('Auftrag wird abgebrochen', 'Der Drucker bricht den aktuellen Auftrag ab.'),
            'ja': ('ジョブ取り消し中', 'プリンターは現在のジョブを取り消しています。')},
    10014: {'en': [('Adjusting colours', 'The printer is adjusting its colour registration. Printing resumes by itself.'),
                   ('Adjusting density', 'The printer is adjusting the toner density. Printing resumes by itself.')],
            'de': [('Farbregistrierung', 'Der Drucker justiert die Farbdeckung. Der Druck wird danach fortgesetzt.'),
                   ('Dichteanpassung', 'Der Drucker passt die Tonerdichte an. Der Druck wird danach fortgesetzt.')],
            'ja': [('色ずれ補正中', 'プリンターは色ずれを補正しています。終了後、印刷を再開します。'),
                   ('濃度調整中', 'プリンターはトナー濃度を調整しています。終了後、印刷を再開します。')]},
    10017: {'en': ('Cooling down', 'The printer is cooling its fuser unit down.'),
            'de': ('Abkühlen', 'Der Drucker kühlt die Fixiereinheit ab.'),
            'ja': ('冷却中', 'プリンターは定着ユニットを冷却しています。')},
    10023: {'en': ('Waiting for data', 'The printer is waiting for the rest of the job from the computer.'),
            'de': ('Warte auf Daten', 'Der Drucker wartet auf den Rest des Auftrags vom Computer.'),
            'ja': ('データ待ち', 'プリンターはコンピューターからの残りのデータを待っています。')},
    10055: {'en': ('Secure job stored', 'A secure print job is stored. Enter the PIN on the printer to print it.'),
            'de': ('Vertraulicher Auftrag gespeichert', 'Ein vertraulicher Auftrag ist gespeichert. Geben Sie am Drucker die PIN ein.'),
            'ja': ('機密印刷ジョブ保存', '機密印刷ジョブが保存されました。プリンターで暗証番号を入力して印刷してください。')},
    10056: {'en': [('Proof copy printed', 'The first copy was printed for checking. Release the other copies on the printer.'),
                   ('Stored job held', 'A stored job is waiting to be released on the printer.')],
            'de': [('Probeexemplar gedruckt', 'Das erste Exemplar wurde zur Prüfung gedruckt. Geben Sie die übrigen am Drucker frei.'),
                   ('Gespeicherter Auftrag angehalten', 'Ein gespeicherter Auftrag wartet auf die Freigabe am Drucker.')],
            'ja': [('試し印刷完了', '確認用に1部印刷しました。残りの部数はプリンターで印刷を開始してください。'),
                   ('保存ジョブ保留中', '保存されたジョブがプリンターでの印刷開始を待っています。')]},
    10058: {'en': ('Offline', 'The printer is offline. Press Online on the printer to continue.'),
            'de': ('Offline', 'Der Drucker ist offline. Drücken Sie am Drucker „Online“.'),
            'ja': ('オフライン', 'プリンターはオフラインです。プリンターのオンラインキーを押してください。')},
    10061: {'en': ('Menu in use', 'Someone is using the printer\'s control panel menu.'),
            'de': ('Menü in Gebrauch', 'Das Bedienfeldmenü des Druckers wird gerade benutzt.'),
            'ja': ('メニュー操作中', 'プリンターの操作パネルでメニューが操作されています。')},
    10088: {'en': ('Receiving job', 'The printer is receiving a job.'),
            'de': ('Empfange Auftrag', 'Der Drucker empfängt einen Auftrag.'),
            'ja': ('受信中', 'プリンターはジョブを受信しています。')},
    10089: {'en': ('Cleaning', 'The printer is cleaning its transfer unit. Printing resumes by itself.'),
            'de': ('Reinigung', 'Der Drucker reinigt die Transfereinheit. Der Druck wird danach fortgesetzt.'),
            'ja': ('クリーニング中', 'プリンターは転写ユニットをクリーニングしています。終了後、印刷を再開します。')},
    10094: {'en': ('Deep sleep', 'The printer is in deep sleep to save energy.'),
            'de': ('Tiefschlaf', 'Der Drucker ist im Tiefschlaf, um Energie zu sparen.'),
            'ja': ('スリープ中', 'プリンターは省電力のためスリープしています。')},
    10096: {'en': ('Initialising', 'The printer is starting up.'),
            'de': ('Initialisierung', 'Der Drucker startet.'),
            'ja': ('初期化中', 'プリンターを起動しています。')},
    10098: {'en': ('Printing test page', 'The printer is printing a configuration or test page.'),
            'de': ('Testseite wird gedruckt', 'Der Drucker druckt eine Konfigurations- oder Testseite.'),
            'ja': ('テストページ印刷中', 'プリンターは設定ページまたはテストページを印刷しています。')},
    10099: {'en': ('Paused', 'Printing is paused. Resume it on the printer.'),
            'de': ('Angehalten', 'Der Druck ist angehalten. Setzen Sie ihn am Drucker fort.'),
            'ja': ('一時停止中', '印刷は一時停止中です。プリンターで再開してください。')},
    10963: {'en': ('Duplex unit ready', 'The duplex unit is installed and ready.'),
            'de': ('Duplexeinheit bereit', 'Die Duplexeinheit ist installiert und bereit.'),
            'ja': ('両面ユニット準備完了', '両面ユニットが装着され、使用できます。')},
    10974: {'en': ('Hard disk ready', 'The printer\'s hard disk is ready for stored jobs.'),
            'de': ('Festplatte bereit', 'Die Festplatte des Druckers ist für gespeicherte Aufträge bereit.'),
            'ja': ('ハードディスク準備完了', 'プリンターのハードディスクは保存ジョブに使用できます。')},
    10987: {'en': ('Output to face-up tray', 'Pages are delivered to the face-up tray.'),
            'de': ('Ausgabe ins Ablagefach oben', 'Die Seiten werden mit der Druckseite nach oben ausgegeben.'),
            'ja': ('フェイスアップ排紙', '用紙は印刷面を上にして排紙されます。')},
    10988: {'en': ('Tray switched', 'The printer switched to another tray with the same paper.'),
            'de': ('Fach gewechselt', 'Der Drucker hat auf ein anderes Fach mit demselben Papier gewechselt.'),
            'ja': ('給紙トレイ切替', '同じ用紙の入った別のトレイに切り替えました。')},
    10989: {'en': ('Memory backup', 'The printer is saving its settings.'),
            'de': ('Einstellungen werden gesichert', 'Der Drucker speichert seine Einstellungen.'),
            'ja': ('設定保存中', 'プリンターは設定を保存しています。')},
    10993: {'en': ('Updating firmware', 'New printer firmware is being written. Do not switch the printer off.'),
            'de': ('Firmware-Aktualisierung', 'Neue Firmware wird geschrieben. Schalten Sie den Drucker nicht aus.'),
            'ja': ('ファームウェア更新中', 'ファームウェアを書き込んでいます。電源を切らないでください。')},
    10994: {'en': ('Firmware updated', 'The firmware update is complete. Switch the printer off and on again.'),
            'de': ('Firmware aktualisiert', 'Die Aktualisierung ist abgeschlossen. Schalten Sie den Drucker aus und wieder ein.'),
            'ja': ('ファームウェア更新完了', '更新が完了しました。プリンターの電源を入れ直してください。')},
    30993: {'en': ('Job log full', 'The job accounting log is full; the oldest entries are overwritten.'),
            'de': ('Auftragsprotokoll voll', 'Das Auftragsprotokoll ist voll; die ältesten Einträge werden überschrieben.'),
            'ja': ('ジョブ履歴満杯', 'ジョブ履歴がいっぱいです。古い記録から上書きされます。')},
    30994: {'en': ('Job accounting on', 'Jobs are counted per user for job accounting.'),
            'de': ('Auftragsabrechnung aktiv', 'Aufträge werden pro Benutzer gezählt.'),
            'ja': ('部門管理有効', 'ジョブはユーザーごとに集計されています。')},
    40988: {'en': ('Network card starting', 'The network interface is starting.'),
            'de': ('Netzwerkkarte startet', 'Die Netzwerkschnittstelle startet.'),
            'ja': ('ネットワーク起動中', 'ネットワークインターフェースを起動しています。')},
    # level 1: warnings
    10050: {'en': ('Output tray {n} nearly full', 'Output tray {n} is nearly full. Remove the printed pages.'),
            'de': ('Ausgabefach {n} fast voll', 'Ausgabefach {n} ist fast voll. Entnehmen Sie die gedruckten Seiten.'),
            'ja': ('排紙トレイ{n}満杯間近', '排紙トレイ{n}がまもなくいっぱいになります。印刷物を取り除いてください。')},
    10053: {'en': [('Waste toner bottle nearly full', 'The waste toner bottle is nearly full. Have a new one ready.'),
                   ('Fuser unit near end of life', 'The fuser unit is near the end of its life. Have a new one ready.')],
            'de': [('Resttonerbehälter fast voll', 'Der Resttonerbehälter ist fast voll. Halten Sie einen neuen bereit.'),
                   ('Fixiereinheit bald verbraucht', 'Die Fixiereinheit ist bald verbraucht. Halten Sie eine neue bereit.')],
            'ja': [('廃トナーボトル交換間近', '廃トナーボトルがまもなくいっぱいになります。新しいボトルを用意してください。'),
                   ('定着ユニット交換間近', '定着ユニットの寿命が近づいています。新しいユニットを用意してください。')]},
    10059: {'en': ('Transfer belt near end of life', 'The transfer belt is near the end of its life. Have a new one ready.'),
            'de': ('Transferband bald verbraucht', 'Das Transferband ist bald verbraucht. Halten Sie ein neues bereit.'),
            'ja': ('転写ベルト交換間近', '転写ベルトの寿命が近づいています。新しいベルトを用意してください。')},
    10060: {'en': ('Duplex printing off', 'The paper size or type cannot be printed on both sides; the job prints one-sided.'),
            'de': ('Duplexdruck aus', 'Dieses Papier kann nicht beidseitig bedruckt werden; der Auftrag wird einseitig gedruckt.'),
            'ja': ('両面印刷解除', 'この用紙は両面印刷できないため、片面で印刷します。')},
    10070: {'en': ('Toner low', 'A toner cartridge is running low.'),
            'de': ('Toner niedrig', 'Eine Tonerkassette ist fast leer.'),
            'ja': ('トナー残量少', 'トナーカートリッジの残量が少なくなっています。')},
    10071: {'en': ('{C} toner low', None), 'de': ('Toner {c} niedrig', None), 'ja': ('{c}トナー残量少', None)},
    10076: {'en': ('{C} drum near end of life', None), 'de': ('Trommel {c} bald verbraucht', None),
            'ja': ('{c}ドラム交換間近', None)},
    10080: {'en': ('Drum near end of life', 'An image drum is near the end of its life. Have a new one ready.'),
            'de': ('Trommel bald verbraucht', 'Eine Bildtrommel ist bald verbraucht. Halten Sie eine neue bereit.'),
            'ja': ('ドラム交換間近', 'ドラムの寿命が近づいています。新しいドラムを用意してください。')},
    10081: {'en': ('Non-genuine {c} toner', None), 'de': ('Fremder Toner {c}', None), 'ja': ('純正品以外の{c}トナー', None)},
    10085: {'en': ('Toner cartridge not genuine', 'A toner cartridge is not a genuine part; print quality is not assured.'),
            'de': ('Tonerkassette kein Originalteil', 'Eine Tonerkassette ist kein Originalteil; die Druckqualität ist nicht gewährleistet.'),
            'ja': ('純正品以外のトナー', '純正品以外のトナーカートリッジが装着されています。印刷品質は保証されません。')},
    10091: {'en': ('Toner nearly empty', 'A toner cartridge is nearly empty. Replace it soon.'),
            'de': ('Toner fast leer', 'Eine Tonerkassette ist fast leer. Ersetzen Sie sie bald.'),
            'ja': ('トナーまもなく空', 'トナーカートリッジがまもなく空になります。早めに交換してください。')},
    10092: {'en': ('Drum near end of life', None), 'de': ('Trommel bald verbraucht', None), 'ja': ('ドラム交換間近', None)},
    10097: {'en': ('Clock not set', 'The printer\'s clock is not set; job times may be wrong.'),
            'de': ('Uhr nicht gestellt', 'Die Uhr des Druckers ist nicht gestellt; Zeitangaben können falsch sein.'),
            'ja': ('時計未設定', 'プリンターの時計が設定されていません。ジョブの時刻が正しくない場合があります。')},
    10944: {'en': ('{C} toner level unknown', None), 'de': ('Tonerstand {c} unbekannt', None), 'ja': ('{c}トナー残量不明', None)},
    10959: {'en': ('Refill {C2} toner soon', None), 'de': ('Toner {c2} bald nachfüllen', None), 'ja': ('{c2}トナーをまもなく補給', None)},
    10964: {'en': ('Duplex unit not ready', 'The duplex unit is not ready; jobs print one-sided.'),
            'de': ('Duplexeinheit nicht bereit', 'Die Duplexeinheit ist nicht bereit; Aufträge werden einseitig gedruckt.'),
            'ja': ('両面ユニット準備未完了', '両面ユニットが使用できません。片面で印刷します。')},
    10965: {'en': ('{C} toner ends soon', None), 'de': ('Toner {c} bald leer', None), 'ja': ('{c}トナーまもなく空', None)},
    10969: {'en': ('{C} cartridge region mismatch', None), 'de': ('Kassette {c} für andere Region', None),
            'ja': ('{c}カートリッジの地域不一致', None)},
    10975: {'en': ('Hard disk nearly full', 'The printer\'s hard disk is nearly full. Delete stored jobs you no longer need.'),
            'de': ('Festplatte fast voll', 'Die Festplatte ist fast voll. Löschen Sie nicht mehr benötigte gespeicherte Aufträge.'),
            'ja': ('ハードディスク容量不足', 'ハードディスクの空きが少なくなっています。不要な保存ジョブを削除してください。')},
    10976: {'en': ('Stored job deleted', 'A stored job was deleted because the hard disk was full.'),
            'de': ('Gespeicherter Auftrag gelöscht', 'Ein gespeicherter Auftrag wurde gelöscht, weil die Festplatte voll war.'),
            'ja': ('保存ジョブ削除', 'ハードディスクがいっぱいのため、保存ジョブが削除されました。')},
    10977: {'en': ('Memory low', 'Printer memory is low; complex pages may print at lower quality.'),
            'de': ('Speicher knapp', 'Der Druckerspeicher ist knapp; komplexe Seiten werden evtl. in geringerer Qualität gedruckt.'),
            'ja': ('メモリー不足', 'メモリーが不足しています。複雑なページは品質を下げて印刷される場合があります。')},
    10978: {'en': [('Page simplified', 'A page was too complex and was printed simplified.'),
                   ('Resolution lowered', 'A page was printed at a lower resolution to fit in memory.')],
            'de': [('Seite vereinfacht', 'Eine Seite war zu komplex und wurde vereinfacht gedruckt.'),
                   ('Auflösung verringert', 'Eine Seite wurde mit geringerer Auflösung gedruckt, damit sie in den Speicher passt.')],
            'ja': [('ページ簡略化', 'ページが複雑すぎるため、簡略化して印刷しました。'),
                   ('解像度低下', 'メモリーに収めるため、ページの解像度を下げて印刷しました。')]},
    10982: {'en': ('Collating off', 'The job is too large to collate in memory; copies are printed uncollated.'),
            'de': ('Sortieren aus', 'Der Auftrag ist zu groß zum Sortieren; Kopien werden unsortiert gedruckt.'),
            'ja': ('ソート解除', 'ジョブが大きすぎるため、ソートせずに印刷します。')},
    10983: {'en': ('Finisher nearly full', 'The finisher output tray is nearly full.'),
            'de': ('Finisher fast voll', 'Das Ausgabefach des Finishers ist fast voll.'),
            'ja': ('フィニッシャー満杯間近', 'フィニッシャーの排紙トレイがまもなくいっぱいになります。')},
    10984: {'en': ('Staples low', 'The stapler is running out of staples.'),
            'de': ('Heftklammern knapp', 'Im Hefter gehen die Heftklammern aus.'),
            'ja': ('ステープル残量少', 'ステープルの残りが少なくなっています。')},
    10985: {'en': ('Punch waste nearly full', 'The hole punch waste box is nearly full.'),
            'de': ('Stanzabfall fast voll', 'Der Behälter für Stanzabfall ist fast voll.'),
            'ja': ('パンチくず満杯間近', 'パンチくずボックスがまもなくいっぱいになります。')},
    10986: {'en': ('Finisher unavailable', 'The finisher cannot be used; pages are delivered without finishing.'),
            'de': ('Finisher nicht verfügbar', 'Der Finisher ist nicht verfügbar; Seiten werden ohne Weiterverarbeitung ausgegeben.'),
            'ja': ('フィニッシャー使用不可', 'フィニッシャーが使用できないため、後処理なしで排紙します。')},
    10990: {'en': ('Network cable unplugged', 'The network cable is not connected.'),
            'de': ('Netzwerkkabel getrennt', 'Das Netzwerkkabel ist nicht angeschlossen.'),
            'ja': ('ネットワークケーブル未接続', 'ネットワークケーブルが接続されていません。')},
    10991: {'en': ('Address conflict', 'Another device on the network uses the printer\'s IP address.'),
            'de': ('Adresskonflikt', 'Ein anderes Gerät im Netzwerk verwendet die IP-Adresse des Druckers.'),
            'ja': ('アドレス重複', 'ネットワーク上の別の機器がプリンターのIPアドレスを使用しています。')},
    10997: {'en': ('Job data error', 'The printer found an error in the job data; part of the job may be missing.'),
            'de': ('Fehler in Auftragsdaten', 'Die Auftragsdaten enthalten einen Fehler; Teile des Auftrags können fehlen.'),
            'ja': ('ジョブデータエラー', 'ジョブデータにエラーがありました。一部が印刷されない場合があります。')},
    10998: {'en': ('Job cancelled by timeout', 'The job was cancelled because no data arrived for too long.'),
            'de': ('Auftrag wegen Zeitüberschreitung abgebrochen', 'Der Auftrag wurde abgebrochen, weil zu lange keine Daten kamen.'),
            'ja': ('タイムアウトで取り消し', 'データが届かなかったため、ジョブを取り消しました。')},
    16002: {'en': ('{t} paper low', None), 'de': ('{t}: Papier knapp', None), 'ja': ('{t}用紙残量少', None)},
    16010: {'en': ('{t} empty', None), 'de': ('{t} leer', None), 'ja': ('{t}用紙なし', None)},
    30010: {'en': ('Job not counted', 'The job could not be recorded for job accounting.'),
            'de': ('Auftrag nicht gezählt', 'Der Auftrag konnte nicht für die Abrechnung erfasst werden.'),
            'ja': ('部門集計できず', 'ジョブを部門管理に記録できませんでした。')},
    30017: {'en': ('Account limit nearly reached', 'Your print account is close to its page limit.'),
            'de': ('Kontolimit fast erreicht', 'Ihr Druckkonto hat sein Seitenlimit fast erreicht.'),
            'ja': ('印刷上限間近', '印刷できる枚数の上限に近づいています。')},
    30090: {'en': ('Colour printing restricted', 'Colour printing is not allowed for this user; the job prints in black.'),
            'de': ('Farbdruck eingeschränkt', 'Farbdruck ist für diesen Benutzer nicht erlaubt; der Auftrag wird schwarz gedruckt.'),
            'ja': ('カラー印刷制限', 'このユーザーはカラー印刷できません。白黒で印刷します。')},
    30114: {'en': ('Secure job expired', 'A stored secure job was deleted because it was not printed in time.'),
            'de': ('Vertraulicher Auftrag abgelaufen', 'Ein vertraulicher Auftrag wurde gelöscht, weil er nicht rechtzeitig gedruckt wurde.'),
            'ja': ('機密印刷ジョブ期限切れ', '期限内に印刷されなかった機密印刷ジョブを削除しました。')},
    30991: {'en': [('Wrong PIN entered', 'A wrong PIN was entered for a secure job.'),
                   ('Secure job locked', 'A secure job is locked after too many wrong PINs.')],
            'de': [('Falsche PIN', 'Für einen vertraulichen Auftrag wurde eine falsche PIN eingegeben.'),
                   ('Vertraulicher Auftrag gesperrt', 'Ein vertraulicher Auftrag ist nach zu vielen falschen PINs gesperrt.')],
            'ja': [('暗証番号誤り', '機密印刷ジョブの暗証番号が正しくありません。'),
                   ('機密印刷ジョブロック', '暗証番号の誤りが続いたため、機密印刷ジョブがロックされました。')]},
    30997: {'en': [('Form overlay missing', 'The form overlay the job asks for is not stored in the printer.'),
                   ('Font missing', 'A font the job asks for is not in the printer; another font is used.'),
                   ('Macro missing', 'A macro the job asks for is not in the printer.')],
            'de': [('Formular fehlt', 'Das angeforderte Formular ist nicht im Drucker gespeichert.'),
                   ('Schrift fehlt', 'Eine angeforderte Schrift fehlt im Drucker; eine andere wird verwendet.'),
                   ('Makro fehlt', 'Ein angefordertes Makro ist nicht im Drucker gespeichert.')],
            'ja': [('フォームなし', 'ジョブが指定したフォームがプリンターに登録されていません。'),
                   ('フォントなし', '指定されたフォントがないため、別のフォントで印刷します。'),
                   ('マクロなし', 'ジョブが指定したマクロがプリンターに登録されていません。')]},
    32000: {'en': ('Maintenance part {n} due soon', 'Maintenance part {n} reaches its service interval soon. Arrange a replacement.'),
            'de': ('Wartungsteil {n} bald fällig', 'Wartungsteil {n} erreicht bald sein Wartungsintervall. Planen Sie den Austausch.'),
            'ja': ('保守部品{n}交換時期間近', '保守部品{n}がまもなく交換時期になります。交換の手配をしてください。')},
    32010: {'en': ('Maintenance part {n} due', 'Maintenance part {n} has reached its service interval. Replace it.'),
            'de': ('Wartungsteil {n} fällig', 'Wartungsteil {n} hat sein Wartungsintervall erreicht. Ersetzen Sie es.'),
            'ja': ('保守部品{n}交換時期', '保守部品{n}が交換時期になりました。交換してください。')},
    32020: {'en': ('Feed roller {n} worn', 'Feed roller {n} is worn. Replace it to avoid paper jams.'),
            'de': ('Einzugsrolle {n} abgenutzt', 'Einzugsrolle {n} ist abgenutzt. Ersetzen Sie sie, um Papierstaus zu vermeiden.'),
            'ja': ('給紙ローラー{n}摩耗', '給紙ローラー{n}が摩耗しています。紙づまりを防ぐため交換してください。')},
    32051: {'en': ('Filter {n} due', 'Air filter {n} should be replaced.'),
            'de': ('Filter {n} fällig', 'Luftfilter {n} sollte ersetzt werden.'),
            'ja': ('フィルター{n}交換時期', 'エアフィルター{n}を交換してください。')},
    35031: {'en': ('Paper type changed', None), 'de': ('Papiersorte geändert', None), 'ja': ('用紙種類変更', None)},
    40020: {'en': ('Toner supply running', 'The printer is refilling toner from the cartridge. Printing resumes by itself.'),
            'de': ('Tonernachschub läuft', 'Der Drucker füllt Toner nach. Der Druck wird danach fortgesetzt.'),
            'ja': ('トナー補給中', 'トナーを補給しています。終了後、印刷を再開します。')},
    40032: {'en': ('Density sensor dirty', 'The density sensor needs cleaning; colours may shift.'),
            'de': ('Dichtesensor verschmutzt', 'Der Dichtesensor muss gereinigt werden; Farben können abweichen.'),
            'ja': ('濃度センサー汚れ', '濃度センサーの清掃が必要です。色が変わる場合があります。')},
    40038: {'en': ('Humidity high', 'The room is very humid; print quality may suffer.'),
            'de': ('Hohe Luftfeuchtigkeit', 'Die Luftfeuchtigkeit ist sehr hoch; die Druckqualität kann leiden.'),
            'ja': ('高湿度', '湿度が高いため、印刷品質が低下する場合があります。')},
    40039: {'en': ('Temperature out of range', 'The room temperature is outside the printer\'s operating range.'),
            'de': ('Temperatur außerhalb des Bereichs', 'Die Raumtemperatur liegt außerhalb des Betriebsbereichs.'),
            'ja': ('温度範囲外', '室温がプリンターの使用範囲を外れています。')},
    40073: {'en': ('Output tray changed', 'The requested output tray is full or missing; pages go to another tray.'),
            'de': ('Ausgabefach gewechselt', 'Das gewünschte Ausgabefach ist voll oder fehlt; Seiten gehen in ein anderes Fach.'),
            'ja': ('排紙先変更', '指定の排紙トレイが使えないため、別のトレイに排紙します。')},
    40076: {'en': ('Stapling skipped', 'The pages could not be stapled and were delivered unstapled.'),
            'de': ('Heften ausgelassen', 'Die Seiten konnten nicht geheftet werden.'),
            'ja': ('ステープル未実施', 'ステープルできなかったため、そのまま排紙しました。')},
    40090: {'en': ('Job spooled to disk', 'The job is being stored on the printer\'s hard disk before printing.'),
            'de': ('Auftrag auf Festplatte', 'Der Auftrag wird vor dem Druck auf der Festplatte gespeichert.'),
            'ja': ('ハードディスクに保存中', '印刷前にジョブをハードディスクに保存しています。')},
    40092: {'en': ('Paper size changed', None), 'de': ('Papierformat geändert', None), 'ja': ('用紙サイズ変更', None)},
    40963: {'en': ('Network settings changed', 'Network settings were changed; they take effect after a restart.'),
            'de': ('Netzwerkeinstellungen geändert', 'Die Netzwerkeinstellungen gelten nach einem Neustart.'),
            'ja': ('ネットワーク設定変更', 'ネットワーク設定は再起動後に有効になります。')},
    40969: {'en': ('Network address not assigned', 'The printer did not receive a network address yet.'),
            'de': ('Keine Netzwerkadresse', 'Der Drucker hat noch keine Netzwerkadresse erhalten.'),
            'ja': ('アドレス未取得', 'プリンターはまだネットワークアドレスを取得していません。')},
    40978: {'en': ('Wireless signal weak', 'The wireless signal is weak; jobs may arrive slowly.'),
            'de': ('Funksignal schwach', 'Das Funksignal ist schwach; Aufträge kommen evtl. langsam an.'),
            'ja': ('無線信号が弱い', '無線の信号が弱いため、受信が遅くなる場合があります。')},
    40994: {'en': ('Calibration recommended', 'A colour calibration is recommended for the best colours.'),
            'de': ('Kalibrierung empfohlen', 'Für beste Farben wird eine Farbkalibrierung empfohlen.'),
            'ja': ('キャリブレーション推奨', '最適な色のためにキャリブレーションをお勧めします。')},
    # level 2: errors the user can clear
    30027: {'en': ('Print limit reached', 'Your print account has reached its page limit; the job was not printed.'),
            'de': ('Drucklimit erreicht', 'Ihr Druckkonto hat sein Seitenlimit erreicht; der Auftrag wurde nicht gedruckt.'),
            'ja': ('印刷上限到達', '印刷枚数の上限に達したため、印刷しませんでした。')},
    30034: {'en': ('User not registered', 'Your user name is not registered for job accounting; the job was refused.'),
            'de': ('Benutzer nicht registriert', 'Ihr Benutzername ist nicht für die Abrechnung registriert; der Auftrag wurde abgelehnt.'),
            'ja': ('ユーザー未登録', 'ユーザーが部門管理に登録されていないため、ジョブを拒否しました。')},
    30089: {'en': ('Printing not allowed', 'Printing is not allowed for this user at this time.'),
            'de': ('Drucken nicht erlaubt', 'Diesem Benutzer ist das Drucken derzeit nicht erlaubt.'),
            'ja': ('印刷禁止', 'このユーザーは現在印刷できません。')},
    30097: {'en': [('Stored job storage full', 'No room is left to store the job. Delete stored jobs and print again.'),
                   ('Too many stored jobs', 'The printer holds the largest number of stored jobs. Delete some and print again.'),
                   ('Stored job failed', 'The job could not be stored. Print it again.')],
            'de': [('Auftragsspeicher voll', 'Kein Platz zum Speichern. Löschen Sie gespeicherte Aufträge und drucken Sie erneut.'),
                   ('Zu viele gespeicherte Aufträge', 'Die Höchstzahl gespeicherter Aufträge ist erreicht. Löschen Sie einige.'),
                   ('Speichern fehlgeschlagen', 'Der Auftrag konnte nicht gespeichert werden. Drucken Sie ihn erneut.')],
            'ja': [('保存領域不足', '保存領域がいっぱいです。保存ジョブを削除してから印刷し直してください。'),
                   ('保存ジョブ数上限', '保存できるジョブの数が上限に達しました。不要なジョブを削除してください。'),
                   ('ジョブ保存失敗', 'ジョブを保存できませんでした。もう一度印刷してください。')]},
    30996: {'en': ('Hard disk full', 'The printer\'s hard disk is full; the job could not be stored.'),
            'de': ('Festplatte voll', 'Die Festplatte ist voll; der Auftrag konnte nicht gespeichert werden.'),
            'ja': ('ハードディスク満杯', 'ハードディスクがいっぱいのため、ジョブを保存できません。')},
    40019: {'en': ('Toner empty', None), 'de': ('Toner leer', None), 'ja': ('トナーなし', None)},
    40021: {'en': ('Waste toner bottle full', 'The waste toner bottle is full. Replace it to continue printing.'),
            'de': ('Resttonerbehälter voll', 'Der Resttonerbehälter ist voll. Ersetzen Sie ihn, um weiterzudrucken.'),
            'ja': ('廃トナーボトル満杯', '廃トナーボトルがいっぱいです。交換すると印刷を再開します。')},
    40028: {'en': ('{C} toner cartridge missing', None), 'de': ('Tonerkassette {c} fehlt', None), 'ja': ('{c}トナーカートリッジなし', None)},
    40033: {'en': ('{C} toner empty', None), 'de': ('Toner {c} leer', None), 'ja': ('{c}トナーなし', None)},
    40037: {'en': ('Waste toner bottle missing', 'The waste toner bottle is not installed. Install it.'),
            'de': ('Resttonerbehälter fehlt', 'Der Resttonerbehälter ist nicht eingesetzt. Setzen Sie ihn ein.'),
            'ja': ('廃トナーボトルなし', '廃トナーボトルが装着されていません。装着してください。')},
    40051: {'en': ('Cover {n} open', 'Cover {n} is open. Close it to continue.'),
            'de': ('Abdeckung {n} offen', 'Abdeckung {n} ist offen. Schließen Sie sie, um fortzufahren.'),
            'ja': ('カバー{n}が開いています', 'カバー{n}が開いています。閉じてください。')},
    40075: {'en': ('Output tray full', 'The output tray is full. Remove the printed pages to continue.'),
            'de': ('Ausgabefach voll', 'Das Ausgabefach ist voll. Entnehmen Sie die Seiten, um fortzufahren.'),
            'ja': ('排紙トレイ満杯', '排紙トレイがいっぱいです。印刷物を取り除いてください。')},
    40077: {'en': [('Paper jam at the fuser', 'Paper is jammed in the fuser area. Open the front cover and remove it carefully; the fuser may be hot.'),
                   ('Paper jam at the output', 'Paper is jammed at the output. Open the top cover and remove it.'),
                   ('Paper jam in the duplex unit', 'Paper is jammed in the duplex unit. Pull the duplex unit out and remove it.')],
            'de': [('Papierstau an der Fixiereinheit', 'Papierstau an der Fixiereinheit. Öffnen Sie die vordere Abdeckung und entfernen Sie das Papier vorsichtig; die Einheit kann heiß sein.'),
                   ('Papierstau an der Ausgabe', 'Papierstau an der Ausgabe. Öffnen Sie die obere Abdeckung und entfernen Sie das Papier.'),
                   ('Papierstau in der Duplexeinheit', 'Papierstau in der Duplexeinheit. Ziehen Sie die Einheit heraus und entfernen Sie das Papier.')],
            'ja': [('定着部で紙づまり', '定着部で紙がつまりました。前カバーを開けて取り除いてください。定着部は高温になっています。'),
                   ('排紙部で紙づまり', '排紙部で紙がつまりました。上カバーを開けて取り除いてください。'),
                   ('両面ユニットで紙づまり', '両面ユニットで紙がつまりました。両面ユニットを引き出して取り除いてください。')]},
    40093: {'en': ('Toner cartridge missing', None), 'de': ('Tonerkassette fehlt', None), 'ja': ('トナーカートリッジなし', None)},
    40952: {'en': ('{C2} toner cartridge wrong type', None), 'de': ('Falsche Tonerkassette {c2}', None),
            'ja': ('{c2}トナーカートリッジ不適合', None)},
    40956: {'en': ('{C2} drum missing', None), 'de': ('Trommel {c2} fehlt', None), 'ja': ('{c2}ドラムなし', None)},
    40959: {'en': ('{C} drum end of life', None), 'de': ('Trommel {c} verbraucht', None), 'ja': ('{c}ドラム寿命', None)},
    40964: {'en': ('Fuser unit missing', 'The fuser unit is not installed. Install it.'),
            'de': ('Fixiereinheit fehlt', 'Die Fixiereinheit ist nicht eingesetzt. Setzen Sie sie ein.'),
            'ja': ('定着ユニットなし', '定着ユニットが装着されていません。装着してください。')},
    40965: {'en': ('Transfer belt missing', 'The transfer belt unit is not installed. Install it.'),
            'de': ('Transferband fehlt', 'Die Transferbandeinheit ist nicht eingesetzt. Setzen Sie sie ein.'),
            'ja': ('転写ベルトなし', '転写ベルトユニットが装着されていません。装着してください。')},
    40966: {'en': ('Fuser unit end of life', 'The fuser unit has reached the end of its life. Replace it.'),
            'de': ('Fixiereinheit verbraucht', 'Die Fixiereinheit ist verbraucht. Ersetzen Sie sie.'),
            'ja': ('定着ユニット寿命', '定着ユニットが寿命に達しました。交換してください。')},
    40967: {'en': ('Transfer belt end of life', 'The transfer belt has reached the end of its life. Replace it.'),
            'de': ('Transferband verbraucht', 'Das Transferband ist verbraucht. Ersetzen Sie es.'),
            'ja': ('転写ベルト寿命', '転写ベルトが寿命に達しました。交換してください。')},
    40968: {'en': ('Duplex unit open', 'The duplex unit is not closed. Push it in fully.'),
            'de': ('Duplexeinheit offen', 'Die Duplexeinheit ist nicht geschlossen. Schieben Sie sie ganz ein.'),
            'ja': ('両面ユニットが開いています', '両面ユニットを奥まで押し込んでください。')},
    40970: {'en': ('Staples empty', 'The stapler is out of staples. Refill it.'),
            'de': ('Keine Heftklammern', 'Im Hefter sind keine Heftklammern. Füllen Sie nach.'),
            'ja': ('ステープルなし', 'ステープルがなくなりました。補給してください。')},
    40971: {'en': ('Punch waste full', 'The hole punch waste box is full. Empty it.'),
            'de': ('Stanzabfall voll', 'Der Behälter für Stanzabfall ist voll. Leeren Sie ihn.'),
            'ja': ('パンチくず満杯', 'パンチくずボックスがいっぱいです。捨ててください。')},
    40972: {'en': ('Finisher jam', 'Paper is jammed in the finisher. Open the finisher cover and remove it.'),
            'de': ('Stau im Finisher', 'Papierstau im Finisher. Öffnen Sie die Abdeckung und entfernen Sie das Papier.'),
            'ja': ('フィニッシャーで紙づまり', 'フィニッシャーで紙がつまりました。カバーを開けて取り除いてください。')},
    40973: {'en': ('Finisher tray full', 'The finisher tray is full. Remove the printed pages.'),
            'de': ('Finisherfach voll', 'Das Finisherfach ist voll. Entnehmen Sie die Seiten.'),
            'ja': ('フィニッシャートレイ満杯', 'フィニッシャートレイがいっぱいです。印刷物を取り除いてください。')},
    40980: {'en': ('Paper jam in the paper path', 'Paper is jammed inside the printer. Open the side cover and remove it.'),
            'de': ('Papierstau im Papierweg', 'Papierstau im Drucker. Öffnen Sie die seitliche Abdeckung und entfernen Sie das Papier.'),
            'ja': ('搬送部で紙づまり', 'プリンター内部で紙がつまりました。側面カバーを開けて取り除いてください。')},
    40981: {'en': ('Memory full', 'The page is too complex for the printer\'s memory. Print at a lower resolution.'),
            'de': ('Speicher voll', 'Die Seite ist zu komplex für den Speicher. Drucken Sie mit geringerer Auflösung.'),
            'ja': ('メモリーあふれ', 'ページが複雑すぎます。解像度を下げて印刷してください。')},
    40982: {'en': ('Job data invalid', 'The printer cannot read the job data. Check the driver and print again.'),
            'de': ('Auftragsdaten ungültig', 'Der Drucker kann die Auftragsdaten nicht lesen. Prüfen Sie den Treiber.'),
            'ja': ('ジョブデータ異常', 'ジョブデータを読み取れません。ドライバーを確認して印刷し直してください。')},
    40983: {'en': ('Paper jam at tray {n}', 'Paper is jammed at the feed of tray {n}. Pull the tray out and remove it.'),
            'de': ('Papierstau an Fach {n}', 'Papierstau am Einzug von Fach {n}. Ziehen Sie das Fach heraus und entfernen Sie das Papier.'),
            'ja': ('トレイ{n}で紙づまり', 'トレイ{n}の給紙部で紙がつまりました。トレイを引き出して取り除いてください。')},
    40991: {'en': ('Paper jam at the bypass tray', 'Paper is jammed at the bypass tray. Remove it and reload the paper.'),
            'de': ('Papierstau an der Universalzufuhr', 'Papierstau an der Universalzufuhr. Entfernen Sie das Papier und legen Sie es neu ein.'),
            'ja': ('手差しトレイで紙づまり', '手差しトレイで紙がつまりました。取り除いて用紙をセットし直してください。')},
    40992: {'en': ('Paper jam', 'Paper is jammed. Follow the instructions on the printer\'s display.'),
            'de': ('Papierstau', 'Papierstau. Folgen Sie den Anweisungen im Druckerdisplay.'),
            'ja': ('紙づまり', '紙がつまりました。プリンターの表示に従って取り除いてください。')},
    40995: {'en': ('Paper too thick', 'The paper is too thick for the selected tray or paper type.'),
            'de': ('Papier zu dick', 'Das Papier ist zu dick für das gewählte Fach oder die Papiersorte.'),
            'ja': ('用紙が厚すぎます', '選択したトレイまたは用紙種類に対して用紙が厚すぎます。')},
    40996: {'en': ('{C} toner cartridge not seated', None), 'de': ('Tonerkassette {c} nicht eingerastet', None),
            'ja': ('{c}トナーカートリッジ装着不良', None)},
    46002: {'en': ('{t} open', None), 'de': ('{t} offen', None), 'ja': ('{t}が開いています', None)},
    46012: {'en': ('{t} missing', None), 'de': ('{t} fehlt', None), 'ja': ('{t}なし', None)},
    46022: {'en': ('Paper jam at {t}', None), 'de': ('Papierstau an {t}', None), 'ja': ('{t}で紙づまり', None)},
    46033: {'en': ('Paper feed failed', 'The printer could not feed paper. Check that the paper is loaded correctly.'),
            'de': ('Papiereinzug fehlgeschlagen', 'Der Drucker konnte kein Papier einziehen. Prüfen Sie, ob das Papier richtig liegt.'),
            'ja': ('給紙不良', '給紙できませんでした。用紙が正しくセットされているか確認してください。')},
    65537: {'en': ('Printer not responding', 'The printer does not answer. Check that it is switched on and connected.'),
            'de': ('Drucker antwortet nicht', 'Der Drucker antwortet nicht. Prüfen Sie, ob er eingeschaltet und verbunden ist.'),
            'ja': ('プリンター応答なし', 'プリンターが応答しません。電源と接続を確認してください。')},
    # level 3: service calls
    40018: {'en': ('Service call: fuser', 'The fuser unit failed. Switch the printer off and on; if the message stays, call service.'),
            'de': ('Service: Fixiereinheit', 'Die Fixiereinheit ist gestört. Schalten Sie den Drucker aus und ein; bleibt die Meldung, rufen Sie den Service.'),
            'ja': ('サービスコール：定着部', '定着部の異常です。電源を入れ直しても表示される場合はサービスに連絡してください。')},
    40023: {'en': ('Service call: laser unit {n}', None), 'de': ('Service: Lasereinheit {n}', None),
            'ja': ('サービスコール：レーザーユニット{n}', None)},
    40027: {'en': ('Service call: toner motor', 'The toner supply motor failed. Call service.'),
            'de': ('Service: Tonermotor', 'Der Tonernachschubmotor ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：トナーモーター', 'トナー補給モーターの異常です。サービスに連絡してください。')},
    40041: {'en': ('Service call: {c} developer', None), 'de': ('Service: Entwickler {c}', None), 'ja': ('サービスコール：{c}現像部', None)},
    40057: {'en': ('Service call: main board', 'The main controller board failed. Call service.'),
            'de': ('Service: Hauptplatine', 'Die Hauptplatine ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：メイン基板', 'メイン基板の異常です。サービスに連絡してください。')},
    40059: {'en': ('Service call: fan', 'A cooling fan stopped. Switch the printer off and call service.'),
            'de': ('Service: Lüfter', 'Ein Lüfter ist ausgefallen. Schalten Sie den Drucker aus und rufen Sie den Service.'),
            'ja': ('サービスコール：ファン', '冷却ファンが停止しました。電源を切り、サービスに連絡してください。')},
    40060: {'en': ('Service call: drum motor', None), 'de': ('Service: Trommelmotor', None), 'ja': ('サービスコール：ドラムモーター', None)},
    40061: {'en': ('Service call: belt motor', 'The transfer belt motor failed. Call service.'),
            'de': ('Service: Bandmotor', 'Der Transferbandmotor ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：ベルトモーター', '転写ベルトモーターの異常です。サービスに連絡してください。')},
    40062: {'en': ('Service call: high voltage', 'The high-voltage supply failed. Call service.'),
            'de': ('Service: Hochspannung', 'Die Hochspannungsversorgung ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：高圧電源', '高圧電源の異常です。サービスに連絡してください。')},
    40064: {'en': ('Service call: sensor {n}', 'Sensor {n} of the paper path failed. Call service.'),
            'de': ('Service: Sensor {n}', 'Sensor {n} im Papierweg ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：センサー{n}', '搬送部のセンサー{n}の異常です。サービスに連絡してください。')},
    40067: {'en': ('Service call: tray {n} lift', 'The lift of tray {n} failed. Call service.'),
            'de': ('Service: Hubmechanik Fach {n}', 'Die Hubmechanik von Fach {n} ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：トレイ{n}昇降', 'トレイ{n}の昇降部の異常です。サービスに連絡してください。')},
    40080: {'en': [('Service call: memory', 'The printer memory failed its check. Call service.'),
                   ('Service call: hard disk', 'The printer\'s hard disk failed. Call service.')],
            'de': [('Service: Speicher', 'Der Druckerspeicher ist fehlerhaft. Rufen Sie den Service.'),
                   ('Service: Festplatte', 'Die Festplatte ist gestört. Rufen Sie den Service.')],
            'ja': [('サービスコール：メモリー', 'メモリーの異常です。サービスに連絡してください。'),
                   ('サービスコール：ハードディスク', 'ハードディスクの異常です。サービスに連絡してください。')]},
    40082: {'en': ('Service call: developer', None), 'de': ('Service: Entwickler', None), 'ja': ('サービスコール：現像部', None)},
    40083: {'en': ('Service call: engine', 'The print engine reported a fault. Switch the printer off and on; if it stays, call service.'),
            'de': ('Service: Druckwerk', 'Das Druckwerk meldet einen Fehler. Schalten Sie aus und ein; bleibt er, rufen Sie den Service.'),
            'ja': ('サービスコール：エンジン', 'エンジン部の異常です。電源を入れ直しても表示される場合はサービスに連絡してください。')},
    40084: {'en': ('Service call: engine communication', 'The controller cannot talk to the print engine. Call service.'),
            'de': ('Service: Druckwerkskommunikation', 'Die Steuerung erreicht das Druckwerk nicht. Rufen Sie den Service.'),
            'ja': ('サービスコール：エンジン通信', 'コントローラーとエンジンの通信異常です。サービスに連絡してください。')},
    40085: {'en': ('Service call: scanner motor {n}', 'Laser scanner motor {n} failed. Call service.'),
            'de': ('Service: Scannermotor {n}', 'Laserscannermotor {n} ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：スキャナーモーター{n}', 'レーザースキャナーモーター{n}の異常です。サービスに連絡してください。')},
    40088: {'en': ('Service call: fuser temperature', 'The fuser temperature is out of range. Switch off and call service.'),
            'de': ('Service: Fixiertemperatur', 'Die Fixiertemperatur ist außerhalb des Bereichs. Ausschalten und Service rufen.'),
            'ja': ('サービスコール：定着温度', '定着温度の異常です。電源を切り、サービスに連絡してください。')},
    40089: {'en': ('Service call: fuser heater', 'The fuser heater failed. Switch off and call service.'),
            'de': ('Service: Fixierheizung', 'Die Fixierheizung ist gestört. Ausschalten und Service rufen.'),
            'ja': ('サービスコール：定着ヒーター', '定着ヒーターの異常です。電源を切り、サービスに連絡してください。')},
    40091: {'en': ('Service call: main motor', 'The main motor failed. Call service.'),
            'de': ('Service: Hauptmotor', 'Der Hauptmotor ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：メインモーター', 'メインモーターの異常です。サービスに連絡してください。')},
    40094: {'en': ('Service call: {c} density', 'The {c} density control failed. Call service.'),
            'de': ('Service: Dichte {c}', 'Die Dichteregelung für {c} ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：{c}濃度', '{c}の濃度制御の異常です。サービスに連絡してください。')},
    40098: {'en': ('Service call: registration', 'The colour registration control failed. Call service.'),
            'de': ('Service: Farbregistrierung', 'Die Farbregistrierung ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：色ずれ補正', '色ずれ補正の異常です。サービスに連絡してください。')},
    40099: {'en': ('Service call: density sensor', 'The density sensor failed. Call service.'),
            'de': ('Service: Dichtesensor', 'Der Dichtesensor ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：濃度センサー', '濃度センサーの異常です。サービスに連絡してください。')},
    40901: {'en': ('Service call: duplex unit', 'The duplex unit failed. Call service.'),
            'de': ('Service: Duplexeinheit', 'Die Duplexeinheit ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：両面ユニット', '両面ユニットの異常です。サービスに連絡してください。')},
    40902: {'en': ('Service call: feeder {n}', 'Optional paper feeder {n} failed. Call service.'),
            'de': ('Service: Papierzufuhr {n}', 'Die optionale Papierzufuhr {n} ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：増設トレイ{n}', '増設トレイ{n}の異常です。サービスに連絡してください。')},
    40906: {'en': ('Service call: finisher', 'The finisher failed. Call service.'),
            'de': ('Service: Finisher', 'Der Finisher ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：フィニッシャー', 'フィニッシャーの異常です。サービスに連絡してください。')},
    40907: {'en': ('Service call: network board', 'The network board failed. Call service.'),
            'de': ('Service: Netzwerkkarte', 'Die Netzwerkkarte ist gestört. Rufen Sie den Service.'),
            'ja': ('サービスコール：ネットワーク基板', 'ネットワーク基板の異常です。サービスに連絡してください。')},
    40910: {'en': ('Service call: firmware', 'The printer firmware is damaged. Call service.'),
            'de': ('Service: Firmware', 'Die Firmware ist beschädigt. Rufen Sie den Service.'),
            'ja': ('サービスコール：ファームウェア', 'ファームウェアの異常です。サービスに連絡してください。')},
    0x80800000: {'en': ('Service call', 'The printer needs service. Note the code on the display and call service.'),
                 'de': ('Service erforderlich', 'Der Drucker braucht Service. Notieren Sie den Code im Display und rufen Sie den Service.'),
                 'ja': ('サービスコール', 'サービスが必要です。表示されたコードを控えてサービスに連絡してください。')},
}

# Short texts of the hundred blocks and their paper templates, by block base.
BLOCKS = {
    11000: {'en': ('Load paper', 'Load %s into the tray the job asks for.'),
            'de': ('Papier einlegen', 'Legen Sie %s in das vom Auftrag verlangte Fach ein.'),
            'ja': ('用紙をセット', '指定のトレイに%sをセットしてください。')},
    11100: {'en': ('Paper size mismatch', None), 'de': ('Papierformat passt nicht', None), 'ja': ('用紙サイズ不一致', None)},
    11200: {'en': ('Paper type mismatch', None), 'de': ('Papiersorte passt nicht', None), 'ja': ('用紙種類不一致', None)},
    11300: {'en': ('Manual feed', None), 'de': ('Manuelle Zufuhr', None), 'ja': ('手差し給紙', None)},
    11400: {'en': ('Paper substituted', None), 'de': ('Papier ersetzt', None), 'ja': ('用紙代替', None)},
    11500: {'en': ('Paper size changed', None), 'de': ('Papierformat geändert', None), 'ja': ('用紙サイズ変更', None)},
    41100: {'en': ('No two-sided printing', 'Two-sided printing is not possible on %s; the job prints one-sided.'),
            'de': ('Kein beidseitiger Druck', 'Kein beidseitiger Druck möglich für %s; der Auftrag wird einseitig gedruckt.'),
            'ja': ('両面印刷不可', '%sは両面印刷できないため、片面で印刷します。')},
    47000: {'en': ('Load paper: bypass tray', 'Load %s into the bypass tray and press Continue.'),
            'de': ('Papier einlegen: Universalzufuhr', 'Legen Sie %s in die Universalzufuhr und drücken Sie „Weiter“.'),
            'ja': ('用紙補給：手差しトレイ', '手差しトレイに%sをセットして、継続キーを押してください。')},
    47200: {'en': ('Load paper: tray 1', 'Load %s into tray 1.'), 'de': ('Papier einlegen: Fach 1', 'Legen Sie %s in Fach 1 ein.'),
            'ja': ('用紙補給：トレイ1', 'トレイ1に%sをセットしてください。')},
    47300: {'en': ('Load paper: tray 2', 'Load %s into tray 2.'), 'de': ('Papier einlegen: Fach 2', 'Legen Sie %s in Fach 2 ein.'),
            'ja': ('用紙補給：トレイ2', 'トレイ2に%sをセットしてください。')},
    47400: {'en': ('Load paper: tray 3', 'Load %s into tray 3.'), 'de': ('Papier einlegen: Fach 3', 'Legen Sie %s in Fach 3 ein.'),
            'ja': ('用紙補給：トレイ3', 'トレイ3に%sをセットしてください。')},
    47500: {'en': ('Load paper: tray 4', 'Load %s into tray 4.'), 'de': ('Papier einlegen: Fach 4', 'Legen Sie %s in Fach 4 ein.'),
            'ja': ('用紙補給：トレイ4', 'トレイ4に%sをセットしてください。')},
    47600: {'en': ('Load paper: tray 5', 'Load %s into tray 5.'), 'de': ('Papier einlegen: Fach 5', 'Legen Sie %s in Fach 5 ein.'),
            'ja': ('用紙補給：トレイ5', 'トレイ5に%sをセットしてください。')},
    47700: {'en': ('Load paper: large-capacity feeder', 'Load %s into the large-capacity feeder.'),
            'de': ('Papier einlegen: Großraumfach', 'Legen Sie %s in das Großraumfach ein.'),
            'ja': ('用紙補給：大容量トレイ', '大容量トレイに%sをセットしてください。')},
    48000: {'en': ('Wrong paper: bypass tray', 'The bypass tray holds other paper than the job asks for. Load %s and press Continue.'),
            'de': ('Falsches Papier: Universalzufuhr', 'In der Universalzufuhr liegt anderes Papier. Legen Sie %s ein und drücken Sie „Weiter“.'),
            'ja': ('用紙不一致：手差しトレイ', '手差しトレイの用紙が違います。%sをセットして継続キーを押してください。')},
}
for tray in range(1, 7):
    base = 48100 + 100 * tray
    name = {'en': f'tray {tray}', 'de': f'Fach {tray}', 'ja': f'トレイ{tray}'}
    if tray == 6:
        name = {'en': 'the large-capacity feeder', 'de': 'das Großraumfach', 'ja': '大容量トレイ'}
    BLOCKS[base] = {
        'en': (f'Wrong paper: {name["en"]}', f'{name["en"][0].upper() + name["en"][1:]} holds other paper than the job asks for. Load %s.'),
        'de': (f'Falsches Papier: {name["de"]}', f'In {name["de"]} liegt anderes Papier. Legen Sie %s ein.'),
        'ja': (f'用紙不一致：{name["ja"]}', f'{name["ja"]}の用紙が違います。%sをセットしてください。'),
    }

# Detail templates of the unit and colour forms (one %s: a tray or a toner colour).
TEMPLATES = {
    20129: {'en': 'Paper is running low in %s. Add paper soon.', 'de': 'Papiervorrat knapp: %s. Legen Sie bald Papier nach.',
            'ja': '%sの用紙が少なくなっています。早めに補給してください。'},
    20209: {'en': 'There is no paper in %s. Load paper to continue.', 'de': 'Kein Papier: %s. Legen Sie Papier ein, um fortzufahren.',
            'ja': '%sの用紙がありません。用紙をセットしてください。'},
    20449: {'en': 'Paper is jammed at %s. Pull the tray out and remove the jammed paper.',
            'de': 'Papierstau: %s. Ziehen Sie das Fach heraus und entfernen Sie das Papier.',
            'ja': '%sで紙がつまりました。トレイを引き出して取り除いてください。'},
    20479: {'en': 'A tray is open: %s. Push it in fully.', 'de': 'Fach offen: %s. Schieben Sie es ganz ein.',
            'ja': '%sが開いています。奥まで押し込んでください。'},
    20509: {'en': 'A tray is missing: %s. Insert it.', 'de': 'Fach fehlt: %s. Setzen Sie es ein.', 'ja': '%sが装着されていません。セットしてください。'},
    20149: {'en': 'A toner cartridge is not a genuine part (%s); print quality is not assured.',
            'de': 'Tonerkassette kein Originalteil (%s); die Druckqualität ist nicht gewährleistet.',
            'ja': '%sのトナーカートリッジは純正品ではありません。印刷品質は保証されません。'},
    20159: {'en': 'Toner is running low (%s). Have a new cartridge ready.',
            'de': 'Toner geht zur Neige (%s). Halten Sie eine neue Kassette bereit.',
            'ja': '%sのトナーが少なくなっています。新しいカートリッジを用意してください。'},
    20169: {'en': 'A toner cartridge is not installed (%s). Install it.',
            'de': 'Tonerkassette nicht eingesetzt (%s). Setzen Sie sie ein.',
            'ja': '%sのトナーカートリッジが装着されていません。装着してください。'},
    20179: {'en': 'An image drum is near the end of its life (%s). Have a new one ready.',
            'de': 'Bildtrommel bald verbraucht (%s). Halten Sie eine neue bereit.',
            'ja': '%sのドラムの寿命が近づいています。新しいドラムを用意してください。'},
    20190: {'en': 'Refill the toner soon (%s).', 'de': 'Füllen Sie bald Toner nach (%s).', 'ja': '%sのトナーをまもなく補給してください。'},
    20639: {'en': 'A toner cartridge is not seated (%s). Push it in until it clicks.',
            'de': 'Tonerkassette nicht eingerastet (%s). Drücken Sie sie ein, bis sie einrastet.',
            'ja': '%sのトナーカートリッジが正しく装着されていません。カチッと音がするまで押し込んでください。'},
    20699: {'en': 'Toner is empty (%s). Replace the cartridge to continue printing.',
            'de': 'Toner leer (%s). Ersetzen Sie die Kassette, um weiterzudrucken.',
            'ja': '%sのトナーがなくなりました。カートリッジを交換してください。'},
    21139: {'en': 'A developer unit failed (%s). Call service.',
            'de': 'Entwicklereinheit gestört (%s). Rufen Sie den Service.',
            'ja': '%sの現像部の異常です。サービスに連絡してください。'},
    21159: {'en': 'A drum motor failed (%s). Call service.', 'de': 'Trommelmotor gestört (%s). Rufen Sie den Service.',
            'ja': '%sのドラムモーターの異常です。サービスに連絡してください。'},
    21420: {'en': 'Toner will run out soon (%s).', 'de': 'Toner bald leer (%s).', 'ja': '%sのトナーがまもなくなくなります。'},
    21444: {'en': 'The toner level cannot be read (%s); the cartridge may not be genuine.',
            'de': 'Tonerstand nicht lesbar (%s); evtl. kein Originalteil.',
            'ja': '%sのトナー残量を検知できません。純正品でない可能性があります。'},
    21511: {'en': 'A toner cartridge is meant for another region (%s). Use a cartridge for this printer.',
            'de': 'Tonerkassette für eine andere Region (%s). Verwenden Sie eine passende Kassette.',
            'ja': '%sのトナーカートリッジは他の地域向けです。このプリンター用のものを使用してください。'},
    21850: {'en': 'An image drum is not installed (%s). Install it.', 'de': 'Bildtrommel nicht eingesetzt (%s). Setzen Sie sie ein.',
            'ja': '%sのドラムが装着されていません。装着してください。'},
    21860: {'en': 'A toner cartridge does not fit this printer (%s). Use the right cartridge.',
            'de': 'Tonerkassette passt nicht (%s). Verwenden Sie die richtige Kassette.',
            'ja': '%sのトナーカートリッジはこのプリンターに適合しません。正しいカートリッジを使用してください。'},
    21900: {'en': 'An image drum has reached the end of its life (%s). Replace it.',
            'de': 'Bildtrommel verbraucht (%s). Ersetzen Sie sie.', 'ja': '%sのドラムが寿命に達しました。交換してください。'},
}

FIXED = {
    21200: {'en': 'The printer reported a status this program does not know. See the printer\'s display.',
            'de': 'Der Drucker meldet einen unbekannten Status. Sehen Sie im Druckerdisplay nach.',
            'ja': '不明なステータスです。プリンターの表示を確認してください。'},
    21300: {'en': 'No further information is available. See the printer\'s display for details.',
            'de': 'Keine weiteren Informationen verfügbar. Details zeigt das Druckerdisplay.',
            'ja': '詳しい情報はありません。プリンターの表示を確認してください。'},
    11200: {'en': 'Unknown status', 'de': 'Unbekannter Status', 'ja': '不明なステータス'},
}

PAPERS = {
    1000: ('the paper', 'das Papier', '用紙'),
    1001: ('A4', 'A4', 'A4'), 1002: ('A5', 'A5', 'A5'), 1003: ('A6', 'A6', 'A6'), 1004: ('B5 (JIS)', 'B5 (JIS)', 'B5'),
    1005: ('Letter', 'Letter', 'レター'), 1006: ('Legal', 'Legal', 'リーガル'), 1007: ('Executive', 'Executive', 'エグゼクティブ'),
    1008: ('Statement', 'Statement', 'ステートメント'), 1009: ('Folio', 'Folio', 'フォリオ'), 1010: ('A3', 'A3', 'A3'),
    1011: ('B4 (JIS)', 'B4 (JIS)', 'B4'), 1012: ('Tabloid', 'Tabloid', 'タブロイド'),
    1013: ('envelopes', 'Umschläge', '封筒'),
    1015: ('DL envelopes', 'Umschläge DL', '洋形封筒DL'), 1016: ('C5 envelopes', 'Umschläge C5', '封筒C5'),
    1017: ('Monarch envelopes', 'Umschläge Monarch', 'モナーク封筒'),
    1068: ('postcards', 'Postkarten', 'はがき'), 1069: ('reply postcards', 'Antwortpostkarten', '往復はがき'),
    1070: ('Com-10 envelopes', 'Umschläge Com-10', 'Com-10封筒'), 1071: ('C4 envelopes', 'Umschläge C4', '封筒C4'),
    1072: ('B5 envelopes', 'Umschläge B5', '封筒B5'), 1073: ('Chou 3 envelopes', 'Umschläge Chou 3', '長形3号封筒'),
    1074: ('Chou 4 envelopes', 'Umschläge Chou 4', '長形4号封筒'), 1075: ('Kaku 2 envelopes', 'Umschläge Kaku 2', '角形2号封筒'),
    1076: ('You 4 envelopes', 'Umschläge You 4', '洋形4号封筒'), 1077: ('3x5 in index cards', 'Karteikarten 3x5 Zoll', 'インデックスカード3x5'),
    1078: ('4x6 in index cards', 'Karteikarten 4x6 Zoll', 'インデックスカード4x6'), 1079: ('5x8 in index cards', 'Karteikarten 5x8 Zoll', 'インデックスカード5x8'),
    1080: ('10x15 cm photo paper', 'Fotopapier 10x15 cm', '写真用紙10x15cm'), 1081: ('13x18 cm photo paper', 'Fotopapier 13x18 cm', '写真用紙13x18cm'),
    1082: ('210x900 mm banner paper', 'Bannerpapier 210x900 mm', '長尺紙210x900mm'),
    1083: ('297x1200 mm banner paper', 'Bannerpapier 297x1200 mm', '長尺紙297x1200mm'),
    1084: ('Half Letter', 'Half Letter', 'ハーフレター'), 1085: ('Government Letter', 'Government Letter', 'ガバメントレター'),
    1086: ('Government Legal', 'Government Legal', 'ガバメントリーガル'), 1087: ('Foolscap', 'Foolscap', 'フールスキャップ'),
    1088: ('Oficio', 'Oficio', 'オフィシオ'), 1089: ('16K', '16K', '16K'), 1090: ('8K', '8K', '8K'), 1091: ('SRA3', 'SRA3', 'SRA3'),
    1092: ('12x18 in paper', 'Papier 12x18 Zoll', '12x18インチ'), 1093: ('B6 (JIS)', 'B6 (JIS)', 'B6'),
    1094: ('A4 labels', 'Etiketten A4', 'A4ラベル紙'), 1095: ('Letter labels', 'Etiketten Letter', 'レターラベル紙'),
    1096: ('A4 transparencies', 'Folien A4', 'A4 OHPフィルム'), 1097: ('Letter transparencies', 'Folien Letter', 'レターOHPフィルム'),
    1098: ('paper of the custom size', 'Papier im benutzerdefinierten Format', 'ユーザー定義サイズの用紙'),
    1099: ('paper of any size', 'Papier beliebigen Formats', '任意サイズの用紙'),
}
TRAYS = {'en': ['a paper tray'] + [f'tray {n}' for n in range(1, 9)],
         'de': ['Papierfach'] + [f'Fach {n}' for n in range(1, 9)],
         'ja': ['給紙トレイ'] + [f'トレイ{n}' for n in range(1, 9)]}
COLOUR_FILLERS = {'en': ['colour not reported', 'cyan', 'magenta', 'yellow', 'black'], 'de': ['Farbe nicht gemeldet', 'Cyan', 'Magenta', 'Gelb', 'Schwarz'],
                  'ja': ['いずれかの色', 'シアン', 'マゼンタ', 'イエロー', 'ブラック']}


def read_table():
    text = open(TABLE, encoding='utf-8').read()
    blocks = [(int(b), int(i)) for b, i, _ in re.findall(r'\{(\d+), (\d+), (\d)\}', text.split('kPaperBlockBases')[0])]
    other = text.split('kOtherRows[] = {')[1].split('};')[0]
    rows = [(int(a, 0), int(b, 0), int(i)) for a, b, i, _ in re.findall(r'\{(0x[0-9A-F]+|\d+), (0x[0-9A-F]+|\d+), (\d+), (\d)\}', other)]
    return blocks, rows


# Ranges that share a phrase with an earlier range of the same family.
ALIASES = {16005: 16002, 16012: 16010, 16015: 16010, 46005: 46002, 46015: 46012, 46025: 46022}


def fill(text, lang, code, k, count):
    if text is None:
        return None
    # ranges of three colour codes start at magenta; of four, at cyan
    colour = min(k + (1 if count == 3 else 0), 3)
    tray = TRAY[lang].format(n=code % 10 + 1)  # unit codes end in their tray number minus one
    return (text.replace('{C2}', COLOURS_CAP[lang][colour]).replace('{c2}', COLOURS[lang][colour])
                .replace('{C}', COLOURS_CAP[lang][colour]).replace('{c}', COLOURS[lang][colour])
                .replace('{n}', str(k + 1)).replace('{t}', tray))


def strings_for(lang):
    blocks, rows = read_table()
    out = {}
    block_bases = {base for base, _ in blocks}
    for first, last, first_id in rows:
        if first in block_bases:
            continue  # the repeated row of a hundred block
        entry = ROWS[ALIASES.get(first, first)][lang]
        count = last - first + 1
        for k in range(count):
            short, detail = entry[k] if isinstance(entry, list) else entry
            code = first + k
            out.setdefault(first_id + k, fill(short, lang, code, k, count))
            if detail is not None:
                out.setdefault(first_id + k + 10000, fill(detail, lang, code, k, count))
    for base, sid in blocks:
        short, template = BLOCKS[base][lang]
        out[sid] = short
        if template is not None:
            out[sid + 10000] = template
    out[20101] = BLOCKS[11000][lang][1]
    for sid, texts in TEMPLATES.items():
        out[sid] = texts[lang]
    for sid, texts in FIXED.items():
        out[sid] = texts[lang]
    index = LANGS.index(lang)
    for sid, names in PAPERS.items():
        out[sid] = names[index]
    for n, name in enumerate(TRAYS[lang]):
        out[2000 + n] = name
    for n, name in enumerate(COLOUR_FILLERS[lang]):
        out[3000 + n] = name
    return out


def quote(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def strings_block(table, offset=0):
    lines = ['strings {']
    for sid in sorted(table):
        lines.append(f'  {sid + offset} {quote(table[sid])}')
    lines.append('}')
    return '\n'.join(lines)


HEADER = '# {what}\n# Written by make_status_scripts.py from its phrase book; edit the phrase book, not this file.\n'
LANG_IDS = {'en': 0x0409, 'de': 0x0407, 'ja': 0x0411}


def write(name, text):
    with open(os.path.join(HERE, name), 'w', encoding='utf-8') as f:
        f.write(text + '\n')


def main():
    tables = {lang: strings_for(lang) for lang in LANGS}
    write('VDM01ENU.rc', HEADER.format(what='Printer status texts in English.') +
          f'language 0x{LANG_IDS["en"]:04X}\n' + strings_block(tables['en']))
    write('VDM02JPN.rc', HEADER.format(what='Printer status texts in Japanese, each at its identifier + 1000 (the offset of '
                                            'Japanese), for programs that register the module as an offset module.') +
          f'language 0x{LANG_IDS["ja"]:04X}\n' + strings_block(tables['ja'], 1000))
    parts = [HEADER.format(what='Printer status texts in German, Japanese and English as resource languages of one module.')]
    for lang in ('de', 'ja', 'en'):
        parts.append(f'language 0x{LANG_IDS[lang]:04X}\n' + strings_block(tables[lang]))
    write('VDM01LOC.rc', '\n'.join(parts))


if __name__ == '__main__':
    main()
