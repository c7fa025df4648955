/*
 * Edits the supply's list files one at a time, in a four-column table (step number, voltage,
 * current, delay) backed by a centring model. The constructor loads file 1 at once. setListLimits
 * then sets the delegates' ranges and fills the file-number combo, and each change of that combo
 * reloads the chosen file through loadListFile. Edits stay in the model until Save or OK; then
 * writeShownList packs the form fields and the rows into an ST_ListFile and hands it to the driver
 * under the selected file number.
 */
#include "listsettingdialog.h"
#include "ui_listsettingdialog.h"

#include "capplog.h"
#include "centerdelegate.h"
#include "devdriver_klv2400.h"
#include "dialogmovingfilter.h"
#include "doublespinboxdelegate.h"
#include "entryrules.h"
#include "keptchinese.h"
#include "readonlydelegate.h"

#include <QMessageBox>
#include <QRegExpValidator>

#include <charconv>

namespace {

// A file's name lives at block address 49 + number, which must fit in 16 bits.
const int kMaxListFiles = 0xFFFF - 49;

// The column order matches the header labels set in the constructor, and the values serve directly
// as model column indices.
enum Column { StepColumn, VoltageColumn, CurrentColumn, DelayColumn };

// The shortest decimal that reads back as the same float, so a value from the
// supply shows as "0.1" rather than the float's binary expansion and still
// writes back bit for bit.
double displayValue(float value)
{
    // to_chars without a precision writes the shortest text that parses back to the same float.
    // For example, the float nearest 0.1 prints as "0.1", and that text read as a double gives 0.1
    // instead of 0.100000001490116.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    double shown = value;
    // If parsing fails, from_chars leaves shown unchanged, so the result falls back to the float
    // widened to double.
    std::from_chars(text, result.ptr, shown);
    return shown;
}

} // namespace

ListSettingDialog::ListSettingDialog(DevDriver_KLV2400 *driver, QWidget *parent)
    : QDialog(parent), driver(driver), ui(new Ui::ListSettingDialog)
{
    ui->setupUi(this);
    // The filter is parented to this dialog, so no pointer needs to be kept.
    new DialogMovingFilter(this, ui->widget);

    // With input methods off, only directly typed characters reach the file-name validator.
    ui->edit_fileName->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->edit_fileName->setValidator(new QRegExpValidator(
        QRegExp(QString::fromLatin1(entryrules::ListFileNamePattern), Qt::CaseSensitive), ui->edit_fileName));

    model.setHorizontalHeaderLabels({tr("序号"), tr("电压(V)"), tr("电流(A)"), tr("延时(S)")});
    ui->tableView->setModel(&model);
    ui->tableView->setColumnWidth(StepColumn, 50);
    ui->tableView->setColumnWidth(VoltageColumn, 120);
    ui->tableView->setColumnWidth(CurrentColumn, 120);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);

    // Each column gets a delegate of its own below, and those paint with the
    // model's centred alignment; the default delegate centres any other cell.
    ui->tableView->setItemDelegate(new CenterDelegate(this));
    // The step column is read-only because setStepRow writes each row's 1-based number into it.
    ui->tableView->setItemDelegateForColumn(StepColumn, new ReadOnlyDelegate(this));
    voltageDelegate = new DoubleSpinBoxDelegate(this);
    currentDelegate = new DoubleSpinBoxDelegate(this);
    auto *delayDelegate = new DoubleSpinBoxDelegate(this);
    // The delay range is fixed here. The voltage and current ranges are set later by setListLimits
    // from the supply's limits.
    delayDelegate->setRange(entryrules::ListStepDelay.min, entryrules::ListStepDelay.max);
    ui->tableView->setItemDelegateForColumn(VoltageColumn, voltageDelegate);
    ui->tableView->setItemDelegateForColumn(CurrentColumn, currentDelegate);
    ui->tableView->setItemDelegateForColumn(DelayColumn, delayDelegate);

    connect(ui->sbox_listLenth, &QSpinBox::editingFinished, this, &ListSettingDialog::onListLenthSet);
    connect(ui->cbox_fileNumber, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &ListSettingDialog::onLoadListInfo);
    connect(ui->closeBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btn_save, &QPushButton::clicked, this, &ListSettingDialog::onSaveSettings);
    // A failed write keeps the dialog open, so the edited table is not lost.
    connect(ui->btn_ok, &QPushButton::clicked, this, [this] {
        if (writeShownList())
            accept();
    });

    // This runs before setListLimits, while the file-number combo is still empty. When
    // setListLimits adds the first number, index 0 becomes current and file 1 is loaded again
    // through onLoadListInfo.
    loadListFile(1);
}

ListSettingDialog::~ListSettingDialog()
{
    delete ui;
}

void ListSettingDialog::setListLimits(double voltageMin, double voltageMax, double currentMin,
                                      double currentMax, int listFileCount, int listStepMax)
{
    voltageDelegate->setRange(voltageMin, voltageMax);
    currentDelegate->setRange(currentMin, currentMax);
    // A negative count gives no file numbers, and any count above kMaxListFiles is cut to that
    // maximum.
    const int fileCount = qBound(0, listFileCount, kMaxListFiles);
    // Ranges before the file numbers: adding the first number reloads file 1,
    // whose length and link must not be clamped to the form's defaults.
    ui->sbox_listLenth->setRange(1, listStepMax);
    // Zero is allowed as a link number, below the first file number.
    ui->sbox_linkListNumber->setRange(0, fileCount);
    for (int number = 1; number <= fileCount; ++number)
        ui->cbox_fileNumber->addItem(QString::number(number));
}

void ListSettingDialog::onListLenthSet()
{
    const int length = ui->sbox_listLenth->value();
    const int rows = model.rowCount();
    // Shrinking drops the trailing rows, and the loop below does not run. Growing from 3 rows to 5
    // fills rows 3 and 4 as steps 4 and 5 with 0 V, 0 A and a 1 s delay.
    if (length == rows)
        return;
    model.setRowCount(length);
    for (int row = rows; row < length; ++row)
        setStepRow(row, 0.0, 0.0, 1.0);
}

void ListSettingDialog::onSaveSettings()
{
    writeShownList();
}

bool ListSettingDialog::writeShownList()
{
    ST_ListFile file;
    file.fileName = QString::fromLocal8Bit(ui->edit_fileName->text().toLocal8Bit());
    file.cycleTimes = ui->sbox_cycleTimes->value();
    file.linkListNumber = ui->sbox_linkListNumber->value();
    for (int row = 0; row < model.rowCount(); ++row) {
        ST_ListStep step;
        // Narrowing to float undoes displayValue's widening, so an unedited value goes back to the
        // supply as the same float it was read as.
        step.voltage = float(model.data(model.index(row, VoltageColumn), Qt::EditRole).toDouble());
        step.current = float(model.data(model.index(row, CurrentColumn), Qt::EditRole).toDouble());
        step.delay = float(model.data(model.index(row, DelayColumn), Qt::EditRole).toDouble());
        file.steps.append(step);
    }

    // Until the file numbers are known the dialog shows file 1.
    const int number = qMax(0, ui->cbox_fileNumber->currentIndex()) + 1;
    const QString host = driver->hostAddress();
    // The driver may clear this flag when the list was written but the file name was not. That
    // case still counts as success, with an added warning.
    bool nameWritten = true;
    if (driver->writeListFile(number, file, nameWritten)) {
        CAppLog::report(tr("%1设备列表文件%2参数设置成功！").arg(host).arg(number), CAppLog::Info);
        QString message = tr("列表文件%1参数设置成功！").arg(number);
        if (!nameWritten) {
            CAppLog::report(tr("%1设备不支持文件名写入功能，如需设置文件名，请升级设备硬件版本！").arg(host),
                            CAppLog::Warning);
            message += tr("但设备不支持文件名写入功能，如需设置文件名，请升级设备硬件版本！");
        }
        QMessageBox::information(this, tr("提示"), message);
        return true;
    }
    CAppLog::report(tr("%1设备列表文件%2参数设置失败！").arg(host).arg(number), CAppLog::Error);
    QMessageBox::information(this, keptChinese("提示"), tr("列表文件%1参数设置失败！").arg(number));
    // Returning false keeps the dialog open when OK was pressed, so the edited rows remain.
    return false;
}

void ListSettingDialog::onLoadListInfo()
{
    const int index = ui->cbox_fileNumber->currentIndex();
    if (index >= 0)
        loadListFile(index + 1);
}

void ListSettingDialog::loadListFile(int fileNumber)
{
    ST_ListFile file;
    if (!driver->readListFile(fileNumber, file)) {
        QMessageBox::information(this, tr("提示"), tr("列表文件参数读取失败！"));
        return;
    }
    // The model is sized before the length spin box is set. A programmatic setValue does not emit
    // editingFinished, so onListLenthSet does not refill these rows with defaults.
    model.setRowCount(file.steps.size());
    ui->edit_fileName->setText(file.fileName);
    ui->sbox_listLenth->setValue(file.steps.size());
    ui->sbox_cycleTimes->setValue(file.cycleTimes);
    ui->sbox_linkListNumber->setValue(file.linkListNumber);
    for (int row = 0; row < file.steps.size(); ++row) {
        const ST_ListStep &step = file.steps.at(row);
        setStepRow(row, displayValue(step.voltage), displayValue(step.current), displayValue(step.delay));
    }
}

void ListSettingDialog::setStepRow(int row, double voltage, double current, double delay)
{
    // The step column shows row + 1, so the first step reads 1.
    model.setData(model.index(row, StepColumn), row + 1, Qt::EditRole);
    model.setData(model.index(row, VoltageColumn), voltage, Qt::EditRole);
    model.setData(model.index(row, CurrentColumn), current, Qt::EditRole);
    model.setData(model.index(row, DelayColumn), delay, Qt::EditRole);
}
