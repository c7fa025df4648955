// Language switch, help manual and about box.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "aboutdialog.h"
#include "appsettings.h"
#include "devwidget_klv2400.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

void MainWindow::onLanguageCN()
{
    // Translators change before retranslateUi, because the form reads its texts through whatever
    // is installed at that moment.
    QCoreApplication::removeTranslator(&translator);
    useQtTexts(true);
    ui->retranslateUi(this);
    // The language in use is disabled, so choosing it again is not possible.
    actionCN->setEnabled(false);
    actionEN->setEnabled(true);
    // Must follow retranslateUi: the new button texts drop shortcuts that setShortcutsAndToolTips
    // then sets again.
    retranslateOwnTexts();
    // Written last; the help button reads this setting to pick the manual.
    writeLanguageSetting("Chinese");
}

void MainWindow::onLanguageEN()
{
    // Same order as the Chinese switch: install first, then retranslate.
    QCoreApplication::installTranslator(&translator);
    useQtTexts(false);
    ui->retranslateUi(this);
    actionCN->setEnabled(true);
    actionEN->setEnabled(false);
    retranslateOwnTexts();
    writeLanguageSetting("English");
}

void MainWindow::useQtTexts(bool chinese)
{
    // Qt's own texts come in Chinese only; for English they fall back to Qt's source texts.
    if (chinese)
        QCoreApplication::installTranslator(&qtTexts);
    else
        QCoreApplication::removeTranslator(&qtTexts);
}

// Texts the form does not own. The tab texts are IP addresses and stay.
void MainWindow::retranslateOwnTexts()
{
    actionCN->setText(tr("中文"));
    actionEN->setText(tr("英文"));
    setWindowTitle(tr("KLV2400测试系统"));
    setShortcutsAndToolTips();
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (auto *page = qobject_cast<DevWidget_KLV2400 *>(ui->tabWidget->widget(i)))
            page->retranslate();
    }
}

// The manual follows the saved language, so a switch made in this run counts.
void MainWindow::onHelpBtnClicked()
{
    // The manual is looked for beside the executable, named by language.
    const QString name = isEnglish(readLanguageSetting()) ? "help_EN.pdf" : "help_CN.pdf";
    const QString path = QString("%1/%2").arg(QCoreApplication::applicationDirPath(), name);
    // A missing file and a failed viewer launch both fall through to the same message.
    if (QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    QMessageBox::information(this, tr("提示"),
                             tr("无法打开用户手册：\n%1\n请确认该文件存在，并且电脑上装有 PDF 阅读器。")
                                 .arg(QDir::toNativeSeparators(path)));
}

void MainWindow::onAboutBtnClicked()
{
    // Modal; returns when the box is closed.
    AboutDialog dialog;
    dialog.exec();
}
