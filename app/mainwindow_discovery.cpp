// Finding supplies: adapter choice and the discovery broadcast.
#include "mainwindow.h"

#include "capplog.h"
#include "devbriefinfowidget.h"
#include "networksetdlg.h"
#include "ui_mainwindow.h"

namespace {

// The adapter list comes from the injected source when one is set.
QStringList candidatesFrom(const std::function<QList<AdapterInfo>()> &source)
{
    // Asked afresh on every call, so each search and each dialog sees the adapters as they are
    // now.
    return adapterCandidates(source ? source() : systemAdapters());
}

} // namespace

void MainWindow::setAdapterSource(std::function<QList<AdapterInfo>()> source)
{
    adapterSource = std::move(source);
}

void MainWindow::onSearchBtnClicked()
{
    // An adapter is chosen once; later searches reuse it until the network button changes it.
    if (adapterSelection.isEmpty()) {
        const QStringList candidates = candidatesFrom(adapterSource);
        // A single candidate is taken without asking; none or several open the dialog.
        if (candidates.size() == 1) {
            adapterSelection = candidates.first();
        } else {
            NetworkSetDlg dlg(adapterSelection, candidates, nullptr);
            // Cancelling leaves the selection empty and starts no search.
            if (dlg.exec() != QDialog::Accepted)
                return;
            adapterSelection = dlg.selectedText();
        }
    }

    // Only direct children are collected, so widgets nested inside a card are not matched.
    // Deferred deletion lets each card's pending slots finish first.
    const QList<DevBriefInfoWidget *> oldCards =
        ui->scrollAreaWidgetContents->findChildren<DevBriefInfoWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (DevBriefInfoWidget *card : oldCards)
        card->deleteLater();

    // Replies arrive through the search's readyRead, handled by onProcessPendingDatagrams.
    search.start(candidateAddress(adapterSelection));
    CAppLog::report(tr("搜索设备..."), CAppLog::Info);
}

void MainWindow::onProcessPendingDatagrams()
{
    const QList<FoundSupply> replies = search.takeReplies();
    for (const FoundSupply &found : replies) {
        // Parenting to the scroll contents is what lets the next search find and delete this card.
        auto *card = new DevBriefInfoWidget(ui->scrollAreaWidgetContents);
        card->setBriefInfo({found.ip, found.identity.devAddr, found.identity.manufacturer, found.identity.rating});
        card->setModel(found.identity.model);
        connect(card, &DevBriefInfoWidget::sigConnectDev, this, &MainWindow::onConnectDevice);
        // Index 0 puts the newest card at the top of the pane.
        ui->verticalLayout_13->insertWidget(0, card);
    }
}

void MainWindow::onNetworkSetBtnClicked()
{
    NetworkSetDlg dlg(adapterSelection, candidatesFrom(adapterSource), nullptr);
    if (dlg.exec() == QDialog::Accepted)
        adapterSelection = dlg.selectedText();
}
