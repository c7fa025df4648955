// The pure parts of klv2400ctl and the entry rules it shares with the
// window: the forms hold the same ranges as the tool checks, the list-file
// CSV and the settings keys, and the JSON lines.

#include "devpage_rig.h"
#include "devwidget_klv2400.h"
#include "entryrules.h"
#include "jsonline.h"
#include "listcsv.h"
#include "listsettingdialog.h"
#include "settingskeys.h"
#include "systemsettingdialog.h"
#include "testsupport.h"

#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

// Each *_data slot fills the rows that QTest feeds to the slot of the same name without the
// suffix. The slots are defined out of class below.
class TestCtlParts : public QObject
{
    Q_OBJECT

private slots:
    void formsHoldTheSharedRanges();
    void rangesRoundAsTheSpinBoxes_data();
    void rangesRoundAsTheSpinBoxes();
    void listCsvRoundTrip();
    void listCsvRefusals_data();
    void listCsvRefusals();
    void settingsKeysTakeTheDialogsValues_data();
    void settingsKeysTakeTheDialogsValues();
    void jsonLinesAreValidJson();
};

namespace {

using devpage::child;

// The one set of device limits every test here checks against. The rows below rely on its 60 V
// voltage maximum and its 1200 W power maximum, for example over_power_w at 1200.01 being refused.
ST_DevInfo limits()
{
    ST_DevInfo info;
    info.voltageMin = 0, info.voltageMax = 60, info.currentMin = 0, info.currentMax = 20;
    info.powerMin = 0, info.powerMax = 1200, info.listFileCount = 10, info.listStepMax = 100;
    return info;
}

} // namespace

// The window's forms and the tool's checks take the same values: a change
// to one that the other does not follow fails here.
void TestCtlParts::formsHoldTheSharedRanges()
{
    DevWidget_KLV2400 page;
    QCOMPARE(child<QDoubleSpinBox>(&page, "sbox_chargStopQua")->maximum(), entryrules::ChargeStopCharge.max);
    QCOMPARE(child<QDoubleSpinBox>(&page, "sbox_chargStopQua")->decimals(), entryrules::ChargeStopCharge.decimals);
    QCOMPARE(child<QSpinBox>(&page, "sbox_chargStopTime")->maximum(), entryrules::ChargeStopTimeMax);
    for (const char *box : {"sbox_VI_vol", "sbox_VI_cur", "sbox_chargVol", "sbox_chargCur", "sbox_chargStopVol",
                            "sbox_chargStopCur"})
        QCOMPARE(child<QDoubleSpinBox>(&page, box)->decimals(), entryrules::TestDecimals);

    // The answerer is made before the dialogs, so its timer is already polling when their boxes
    // open during construction.
    DevDriver_KLV2400 driver;   // not connected: the dialogs' reads fail and say so
    MessageBoxAnswerer answerer;
    ListSettingDialog list(&driver);
    QCOMPARE(child<QSpinBox>(&list, "sbox_cycleTimes")->maximum(), entryrules::ListCyclesMax);
    SystemSettingDialog settings(&driver, limits());
    QCOMPARE(child<QSpinBox>(&settings, "sbox_stopDelayTime")->maximum(), entryrules::StopDelayTimeMax);
    QCOMPARE(child<QSpinBox>(&settings, "sbox_watchDog")->maximum(), entryrules::WatchDogMax);
    QCOMPARE(child<QSpinBox>(&settings, "sbox_devAddr")->minimum(), entryrules::DeviceAddressMin);
    QCOMPARE(child<QSpinBox>(&settings, "sbox_devAddr")->maximum(), entryrules::DeviceAddressMax);
    QCOMPARE(child<QDoubleSpinBox>(&settings, "dsbox_overVol")->decimals(), entryrules::ProtectionDecimals);
    // Exactly two message boxes must have shown while the two dialogs were being built.
    QCOMPARE(answerer.texts.size(), 2);
}

void TestCtlParts::rangesRoundAsTheSpinBoxes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    // With three decimals, 60.0004 rounds to 60.000 and stays in range. 60.0005 rounds to 60.001
    // and passes the 60 V maximum. -0.0004 likewise rounds to zero and is accepted.
    QTest::newRow("the upper bound") << 60.0 << true;
    QTest::newRow("rounds down to the bound") << 60.0004 << true;
    QTest::newRow("rounds up past the bound") << 60.0005 << false;
    QTest::newRow("below the lower bound") << -0.001 << false;
    QTest::newRow("rounds to zero") << -0.0004 << true;
    QTest::newRow("not a number") << double(NAN) << false;
    QTest::newRow("infinite") << double(INFINITY) << false;
}

void TestCtlParts::rangesRoundAsTheSpinBoxes()
{
    QFETCH(double, value);
    QFETCH(bool, accepted);
    const entryrules::Range range = entryrules::voltageRange(limits(), entryrules::TestDecimals);
    QCOMPARE(range.accepts(value), accepted);
    QDoubleSpinBox box;   // what the page's box makes of the same value
    box.setDecimals(3);
    box.setRange(range.min, range.max);
    // QDoubleSpinBox clamps anything outside its range, so only finite accepted values can show
    // whether the tool rounds as the box does.
    if (std::isfinite(value) && accepted) {
        box.setValue(value);
        QCOMPARE(box.value(), range.rounded(value));
    }
}

void TestCtlParts::listCsvRoundTrip()
{
    ST_ListFile file;
    // The comma in the name forces the field to be quoted in the CSV.
    file.fileName = "A,B";
    file.cycleTimes = 3;
    file.linkListNumber = 2;
    file.steps = {{12.5f, 1.1f, 10}, {0.1f, 0.001f, 86400}};
    const QByteArray csv = listcsv::format(file);
    // The layout is a name header, the name row, a step header, then one row per step. A float
    // prints in its shortest form, so 1.1f is written as 1.1.
    QCOMPARE(csv, QByteArray("name,cycles,link\n\"A,B\",3,2\nvoltage,current,delay\n12.5,1.1,10\n0.1,0.001,86400\n"));
    ST_ListFile back;
    QString error;
    // The parser must take CRLF line ends and ignore blank lines at the end.
    QVERIFY(listcsv::parse(QByteArray(csv).replace("\n", "\r\n") + "\r\n\r\n", back, error));
    QCOMPARE(back.fileName, file.fileName);
    QCOMPARE(back.cycleTimes, 3);
    QCOMPARE(back.linkListNumber, 2);
    QCOMPARE(back.steps.size(), 2);
    // Exact float equality: the printed text must read back to the very same float.
    QCOMPARE(back.steps[0].current, 1.1f);   // bit for bit
    QCOMPARE(back.steps[1].current, 0.001f);
}

void TestCtlParts::listCsvRefusals_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "line 1: expected";
    QTest::newRow("no step header") << QByteArray("name,cycles,link\nX,1,0\n1,1,1\n") << "line 3: expected";
    QTest::newRow("two fields") << QByteArray("name,cycles,link\nX,1\nvoltage,current,delay\n") << "line 2: expected";
    QTest::newRow("cycles not whole") << QByteArray("name,cycles,link\nX,1.5,0\nvoltage,current,delay\n")
                                      << "line 2: cycles";
    // A closing quote must end its field; text after it is refused like an open quote.
    QTest::newRow("text after a quote") << QByteArray("name,cycles,link\n\"X\"Y,1,0\nvoltage,current,delay\n")
                                        << "line 2: expected";
    QTest::newRow("open quote") << QByteArray("name,cycles,link\n\"X,1,0\nvoltage,current,delay\n") << "line 2: expected";
    QTest::newRow("text for a number") << QByteArray("name,cycles,link\nX,1,0\nvoltage,current,delay\n1,one,1\n")
                                       << "line 4: voltage";
    QTest::newRow("nan") << QByteArray("name,cycles,link\nX,1,0\nvoltage,current,delay\n1,1,1\nnan,1,1\n")
                         << "line 5: voltage";
    QTest::newRow("four fields") << QByteArray("name,cycles,link\nX,1,0\nvoltage,current,delay\n1,1,1,1\n")
                                 << "line 4: expected";
}

void TestCtlParts::listCsvRefusals()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    ST_ListFile file;
    QString said;
    QVERIFY(!listcsv::parse(csv, file, said));
    // Only the start of the message is fixed. QVERIFY2 prints the whole message when it does not
    // match.
    QVERIFY2(said.startsWith(error), qPrintable(said));
}

void TestCtlParts::settingsKeysTakeTheDialogsValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");   // empty: refused
    // Protection values keep two decimals, so 30.126 is stored as 30.13. The text comes back in
    // the tool's own spelling, as with "Current" → "current" and "scpi" → "SCPI".
    QTest::newRow("protection, 2 decimals") << "over_voltage_v" << "30.126" << "30.13";
    QTest::newRow("protection over the limit") << "over_power_w" << "1200.01" << "";
    QTest::newRow("priority") << "priority" << "Current" << "current";
    QTest::newRow("delay at its maximum") << "stop_delay_s" << "3600000" << "3600000";
    QTest::newRow("delay not whole") << "stop_delay_s" << "1.5" << "";
    QTest::newRow("watchdog over") << "watchdog_s" << "3601" << "";
    QTest::newRow("flag") << "key_sound" << "off" << "off";
    QTest::newRow("flag as a number") << "key_sound" << "0" << "";
    QTest::newRow("address") << "ip_address" << "192.168.1.20" << "192.168.1.20";
    QTest::newRow("address with a leading zero") << "gateway" << "192.168.01.1" << "";
    QTest::newRow("partial address") << "subnet_mask" << "255.255.255" << "";
    QTest::newRow("baud rate") << "baud_rate" << "115200" << "115200";
    QTest::newRow("baud rate not offered") << "baud_rate" << "57600" << "";
    QTest::newRow("device address 0") << "device_address" << "0" << "";
    QTest::newRow("protocol") << "protocol" << "scpi" << "SCPI";
}

void TestCtlParts::settingsKeysTakeTheDialogsValues()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    settingskeys::Settings s;
    QString error;
    // assign succeeds exactly when a shown text is given; when it refuses, its error begins with
    // the key.
    QCOMPARE(settingskeys::assign(s, key, value, limits(), error), !shown.isEmpty());
    if (!shown.isEmpty())
        QCOMPARE(settingskeys::text(s, key), shown);
    else
        QVERIFY(error.startsWith(key));
}

void TestCtlParts::jsonLinesAreValidJson()
{
    JsonLine line;
    // The text holds a quote, a backslash, a newline, a control byte and a CJK character, each of
    // which must be escaped so the line parses back to the same string.
    line.add("text", QString::fromUtf8("a\"b\\c\n\x01电")).add("v", 12.3f).add("nan", double(NAN)).add("n", 7);
    const QJsonObject o = QJsonDocument::fromJson(line.text()).object();
    QCOMPARE(o["text"].toString(), QString::fromUtf8("a\"b\\c\n\x01电"));
    // The comma after the value proves 12.3f is written as 12.3, not with the float's extra
    // digits.
    QVERIFY(line.text().contains("\"v\":12.3,"));
    // NaN has no JSON form and must come out as null.
    QVERIFY(o["nan"].isNull());
    QCOMPARE(o["n"].toInt(), 7);
    // No raw newline may appear, so each object is exactly one line.
    QCOMPARE(line.text().count('\n'), 0);
}

QTEST_MAIN(TestCtlParts)
#include "tst_ctlparts.moc"
