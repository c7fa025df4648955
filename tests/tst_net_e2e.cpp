// The operator's whole road through the real main window, by object name,
// against simulated supplies. Runs in a private network namespace given one
// veth adapter, so the search takes the real adapter logic without a dialog
// and nothing leaves the machine; the supplies listen on loopback, where the
// broadcast comes back.
#include "adapterlist.h"
#include "devbriefinfowidget.h"
#include "devwidget_klv2400.h"
#include "filedialoganswerer.h"
#include "mainwindow.h"
#include "networksetdlg.h"
#include "simregmap.h"
#include "simsupply.h"
#include "testsupport.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <qcustomplot.h>

namespace {
const QString kIp = QStringLiteral("127.0.0.11");
const QLatin1String lampGreen("background-color: #00ff00;border-radius:10px;");
bool ip(const QStringList &args)
{
    QProcess p;
    p.start("ip", args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
QString text(QWidget *parent, const char *name) { return parent->findChild<QLabel *>(name)->text(); }
bool lampIsGreen(QWidget *card) { return card->findChild<QPushButton *>("pushButton")->styleSheet() == lampGreen; }
// Runs steps on the modal dialog of this object name once it shows; the steps must end it.
void onDialog(const QString &objectName, std::function<void(QDialog *)> steps)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, objectName, steps] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible() && dialog->objectName() == objectName) {
                timer->deleteLater(), timer->stop();
                return steps(dialog);
            }
    });
    timer->start(20);
}
} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<klvsim::SimHost> host;
    std::unique_ptr<MainWindow> window;
    DevWidget_KLV2400 *page = nullptr;
    int adapterDialogs = 0;   // cancelled and counted: with one adapter none may open
    QTimer canceller;
    template <typename T> T *pageChild(const char *name) { return page ? page->findChild<T *>(name) : nullptr; }
    QList<DevBriefInfoWidget *> cards()   // in the order the pane shows them
    {
        QList<DevBriefInfoWidget *> list;
        QLayout *layout = window->findChild<QWidget *>("scrollAreaWidgetContents")->layout();
        for (int i = 0; i < layout->count(); ++i)
            if (auto *card = qobject_cast<DevBriefInfoWidget *>(layout->itemAt(i)->widget()))
                list << card;
        return list;
    }
    QPushButton *connectButton(const QString &address)
    {
        for (DevBriefInfoWidget *c : cards())
            if (text(c, "lab_IPAddr") == address)
                return c->findChild<QPushButton *>("btn_devConnect");
        return nullptr;
    }
private slots:
void initTestCase()
{
    // Only inside a fresh namespace holding nothing but loopback can the search's broadcast not escape.
    QVERIFY2(qEnvironmentVariable("KLV_IN_NETNS") == "1", "must run under scripts/in-netns; nothing was sent");
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        QVERIFY2(iface.flags() & QNetworkInterface::IsLoopBack, "not a fresh network namespace; nothing was sent");
    // One usable adapter: the program's end of a veth pair (the peer end has no address).
    QVERIFY(ip({"link", "add", "klv0", "type", "veth", "peer", "name", "klv1"}));
    QVERIFY(ip({"addr", "add", "10.77.0.1/24", "dev", "klv0"}));
    QVERIFY(ip({"link", "set", "klv0", "up"}));
    QVERIFY(ip({"link", "set", "klv1", "up"}));
    QVERIFY(waitUntil([] { return adapterCandidates(systemAdapters()) == QStringList{"10.77.0.1(klv0)"}; }, 5000));

    work = std::make_unique<TempWorkDir>();
    QVERIFY(QFile::copy(qEnvironmentVariable("KLV_BIN_DIR") + "/KLV2400_EN.qm", "KLV2400_EN.qm"));
    host = std::make_unique<klvsim::SimHost>();
    host->setLoopbackOnly(false);   // the search comes from the veth address
    // Three supplies (the second at device address 0x11) and another model, which makes no card.
    const char *identities[] = {"KLV2400-6020/60V 20A 1200W/KLV", "KLV2400-3040/30V 40A 1200W/KLV",
                                "KLV2400-1550/150V 50A 3000W/KLV", "KLV3000-6020/60V 20A/KLV"};
    for (int i = 0; i < 4; ++i) {
        klvsim::SupplyConfig config;
        config.address = QHostAddress(QString("127.0.0.%1").arg(11 + i));
        config.deviceAddress = quint8(i == 1 ? 0x11 : i + 1);
        config.identity = identities[i];
        host->addSupply(config);
    }
    QString error;
    QVERIFY2(host->start(&error), qPrintable(error));
    connect(&canceller, &QTimer::timeout, this, [this] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dlg = qobject_cast<NetworkSetDlg *>(w); dlg && dlg->isVisible() && ++adapterDialogs)
                dlg->reject();
    });
    canceller.start(20);
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void searchFindsEachSupplyOnceAndConnects()
{
    for (int round = 0; round < 2; ++round) {
        // A new search replaces the cards: none of the old ones stays.
        window->findChild<QToolButton *>("tbtn_searchDev")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(cards().size(), 0);
        // Every lamp turns green from its own poll; by then a second answer
        // to the one broadcast would have made a fourth card.
        QVERIFY(waitUntil([&] {
            const QList<DevBriefInfoWidget *> l = cards();
            return l.size() == 3 && std::all_of(l.begin(), l.end(), lampIsGreen);
        }, 10000));
        QSet<QString> found;
        for (DevBriefInfoWidget *card : cards())
            found << text(card, "lab_IPAddr") + ' ' + text(card, "lab_specification");
        QCOMPARE(found,
                 (QSet<QString>{"127.0.0.11 60V 20A 1200W", "127.0.0.12 30V 40A 1200W", "127.0.0.13 150V 50A 3000W"}));
    }
    QCOMPARE(adapterDialogs, 0);
    // Each card polls its supply with the device address of the reply.
    QVERIFY(host->supplies().at(1)->udpRequests().contains(QByteArray::fromHex("110300080008c75e")));

    connectButton(kIp)->click();
    auto *tabs = window->findChild<QTabWidget *>("tabWidget");
    QVERIFY(waitUntil([&] { return tabs->count() == 1; }, 15000));
    QCOMPARE(tabs->tabText(0), kIp);
    page = qobject_cast<DevWidget_KLV2400 *>(tabs->widget(0));
    QVERIFY(page);
    QCOMPARE(pageChild<QLabel>("lab_connectState")->text(), QString("已连接"));
    MessageBoxAnswerer answer;
    connectButton(kIp)->click();
    QVERIFY(waitUntil([&] { return !answer.texts.isEmpty(); }, 5000));
    QCOMPARE(answer.titles, QStringList{"提示"});
    QCOMPARE(answer.texts, QStringList{"设备已添加！"});
    QCOMPARE(tabs->count(), 1);
}

void runIsRecordedAndImported()
{
    QVERIFY(page);
    klvsim::SimSupply *supply = host->supplies().first();
    QWidget *indicator = pageChild<QWidget>("widget_isOutput");
    auto *vol = pageChild<QCustomPlot>("widget_plot_Vol"), *cur = pageChild<QCustomPlot>("widget_plot_Cur");
    int samples = 0;   // those reaching the page while it shows the run as on
    connect(&page->deviceDriver(), &DevDriver_KLV2400::sigPassSamplingValue, this,
            [&](ST_SamplingValue) { samples += indicator->isVisibleTo(page); });
    pageChild<QToolButton>("tbtn_startOutput")->click();
    QVERIFY(indicator->isVisibleTo(page));
    QVERIFY(supply->outputOn());
    QVERIFY(waitUntil([&] { return samples >= 15; }, 15000));
    supply->panelSetOutput(false);   // the supply's own panel ends the run; the next echo closes the file
    QVERIFY(waitUntil([&] { return !indicator->isVisibleTo(page); }, 5000));
    const int received = samples;
    const QStringList files = QDir("historyData").entryList({kIp + "_*.csv"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(vol->graph(0)->data()->size(), received);
    const QVector<QCPGraphData> liveVol(vol->graph(0)->data()->begin(), vol->graph(0)->data()->end());
    const QVector<QCPGraphData> liveCur(cur->graph(0)->data()->begin(), cur->graph(0)->data()->end());

    // Importing gives the live curves back, one row per sample, to the file's six digits.
    FileDialogAnswerer pick(QDir("historyData").absoluteFilePath(files.first()));
    pageChild<QToolButton>("tbtn_plotImport")->click();
    QCOMPARE(pageChild<QLabel>("lab_importPlotName")->text(), files.first());
    QCOMPARE(vol->graph(0)->data()->size(), received);
    QCOMPARE(cur->graph(0)->data()->size(), received);
    const auto close = [](double a, double b) { return qAbs(a - b) <= 5e-6 * qMax(1.0, qAbs(b)); };
    for (int i = 0; i < received; ++i) {
        const QCPGraphData v = *vol->graph(0)->data()->at(i), c = *cur->graph(0)->data()->at(i);
        const QString differs = QString("row %1 differs from the live sample").arg(i);
        QVERIFY2(close(v.key, liveVol[i].key), qPrintable(differs));
        QVERIFY2(close(v.value, liveVol[i].value), qPrintable(differs));
        QVERIFY2(close(c.value, liveCur[i].value), qPrintable(differs));
    }
}

void runReportNamesTheSupplyFound()
{
    // The imported run is this supply's: its report carries what the search found.
    QVERIFY(page);
    pageChild<QToolButton>("tbtn_runAnalysis")->click();
    MessageBoxAnswerer answer;
    pageChild<QPushButton>("btn_runReport")->click();
    const QStringList reports = QDir("report").entryList({kIp + "_*.pdf"}, QDir::Files);
    QCOMPARE(reports.size(), 1);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {QDir("report").absoluteFilePath(reports.first()), "-"});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char *found : {"KLV2400-6020", "60V 20A 1200W"})
        QVERIFY2(text.contains(found), qPrintable(text));
}

void settingsAndListFileReachTheSupply()
{
    QVERIFY(page);
    klvsim::SimSupply *supply = host->supplies().first();
    MessageBoxAnswerer answer;
    onDialog("SystemSettingDialog", [](QDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>("dsbox_overVol")->setValue(55.5);
        dialog->findChild<QPushButton *>("btn_ok")->click();       // writes, stays open
        dialog->findChild<QPushButton *>("btn_cancel")->click();
    });
    pageChild<QToolButton>("tbtn_systemSetting")->click();
    QCOMPARE(supply->committedFloatValue(klvsim::reg::OverVol), 55.5f);
    onDialog("ListSettingDialog", [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("edit_fileName")->setText("E2E-RUN");
        dialog->findChild<QSpinBox *>("sbox_cycleTimes")->setValue(3);
        dialog->findChild<QPushButton *>("btn_ok")->click();       // writes, then closes
    });
    pageChild<QToolButton>("tbtn_listSetting")->click();
    const klvsim::SimListFile list = supply->listFile(1);
    QCOMPARE(list.name, QByteArray("E2E-RUN"));
    QCOMPARE(list.cycleTimes, 3);
}

void cleanupTestCase()
{
    window.reset(), host.reset(), work.reset();
}
};

QTEST_MAIN(EndToEndTest)
#include "tst_net_e2e.moc"
