/*
 * Drives a KLV2400 supply through ModbusDriver's register calls. Each parameter group is read as
 * one block and picked out by register. Writes go one register at a time, and the settings that
 * need it end with a 1 written to RegCommit. Two precise timers run the one-second status echo and
 * the sampling reads. The echo also reports list progress while sampling in SEQ mode, and declares
 * the supply lost after more than 20 s without a good echo. readDevInfo sets the step limit that
 * readListFile checks, and setTestFunc sets the mode the echo checks.
 */
#include "devdriver_klv2400.h"

#include "capplog.h"
#include "devicetext.h"
#include "modbusframes.h"
#include "wirebytes.h"

#include <QDebug>
#include <QThread>

#include <type_traits>

namespace {

// Register map (holding-register addresses; every value spans two).
enum Reg : quint16 {
    // Addresses step by two because each value takes two 16-bit registers; RegisterBlock indexing
    // relies on this, so every register named in a block must sit an even distance from its first.
    RegStatus = 8,
    RegOutVoltage = 10,
    RegOutCurrent = 12,
    RegOutPower = 14,
    RegTestFunc = 28,
    RegOutput = 32,
    RegClearAlarm = 42,
    RegCommit = 48,
    RegVIVoltage = 82,
    RegVICurrent = 84,
    RegPriority = 96,
    RegOverVol = 122,
    RegOverCul = 124,
    RegOverPow = 126,
    RegLowVol = 128,
    RegStopDelay = 166,
    RegPowerOffSave = 168,
    RegIpAddr = 172,
    RegMask = 174,
    RegGateway = 176,
    RegDynamicIp = 188,
    RegBaudrate = 190,
    RegParity = 198,
    RegProtocol = 200,
    RegDevAddr = 202,
    RegWatchDog = 204,
    RegKeySound = 206,
    RegListFile = 208,
    RegListSteps = 210,
    RegListCycles = 212,
    RegListLink = 214,
    RegListStep = 216,
    RegStepVoltage = 218,
    RegStepCurrent = 220,
    RegStepDelay = 224,
    RegListStore = 226,
    RegSeqFile = 228,
    RegListRunning = 230,
    RegChargVol = 232,
    RegChargCur = 234,
    RegChargStopVol = 236,
    RegChargStopCur = 238,
    RegChargStopQua = 240,
    RegChargStopTime = 242
};

// Block number handed to readBlock for the device-information record that
// ModbusFrames::decodeDevInfoBlock unpacks.
constexpr quint16 BlockDevInfo = 254;
constexpr quint16 BlockNameBase = 49;   // name of list file n at 49 + n
// Also the interval onEchoTimeOut restores after keepEchoBetweenSamples has shortened or
// lengthened one echo.
constexpr int EchoPeriodMs = 1000;
// Every sampling interval is a whole multiple of this step.
constexpr int SamplingStepMs = 100;
// The supply counts as lost only when strictly more than this many seconds have passed since the
// last successful echo read or since startEcho.
constexpr int LostAfterSeconds = 20;
// Pause between the setpoint writes and the commit write in writeVIParam and writeCHARParam.
constexpr int CommitPauseMs = 20;
// The SEQ code, the same index testFuncNames gives "SEQ".
constexpr int SeqTestFunc = 3;
// Anything above this from the supply is garbage, not a list size.
constexpr quint32 ListSizeSanityLimit = 100000;

// Reinterprets the 32 bits of a register pair as a float rather than converting the integer value.
float asFloat(quint32 bits)
{
    return wire::bitsToFloat(bits);
}

// One read of the values from register `first` through the value at `last`,
// each value then taken by its register rather than by its position.
template <typename T>
struct RegisterBlock {
    quint16 first;
    quint16 last;
    QVector<T> values;

    // One transaction; a float block takes the registers' bits as floats.
    bool readFrom(ModbusDriver &link)
    {
        // Counts registers from first through the second register of the value at last. For
        // example, RegStatus 8 to RegOutPower 14 gives 8 registers, which is four values.
        const quint16 count = quint16(last + 2 - first);
        if constexpr (std::is_same_v<T, float>)
            return link.readFloatRegisters(first, count, values);
        else
            return link.readRegisters(first, count, values);
    }
    // Maps a register to its value slot. In the status block starting at 8, RegOutCurrent 12 gives
    // index 2. The register must lie inside the block and the read must have succeeded, or at() is
    // out of range.
    T operator[](quint16 reg) const { return values.at((reg - first) / 2); }
};

} // namespace

// listStepLimit starts at the sanity limit until readDevInfo narrows it, and the clock defaults to
// the real current time.
DevDriver_KLV2400::DevDriver_KLV2400(QObject *parent)
    : ModbusDriver(parent)
    , listStepLimit(ListSizeSanityLimit)
    , now(&QDateTime::currentDateTime)
{
    // Precise timers keep the phase keepEchoBetweenSamples() gives them;
    // coarse ones are moved to shared boundaries, where an echo tick and a
    // sampling tick of the same driver would meet every second.
    echoTimer.setTimerType(Qt::PreciseTimer);
    samplingTimer.setTimerType(Qt::PreciseTimer);
    connect(&echoTimer, &QTimer::timeout, this, &DevDriver_KLV2400::onEchoTimeOut);
    connect(&samplingTimer, &QTimer::timeout, this, &DevDriver_KLV2400::onSamplingTimeOut);
}

// Replaces the clock used by startEcho and onEchoTimeOut to time the lost-supply rule.
void DevDriver_KLV2400::setClock(std::function<QDateTime()> clock)
{
    now = std::move(clock);
}

bool DevDriver_KLV2400::setOutput(bool on)
{
    return writeRegister(RegOutput, on ? 1 : 0);
}

bool DevDriver_KLV2400::clearAlarm()
{
    return writeRegister(RegClearAlarm, 1);
}

bool DevDriver_KLV2400::readTestFunc(int &code)
{
    quint32 value = 0;
    if (!readRegister(RegTestFunc, value))
        return false;
    code = qint32(value);
    return true;
}

// The cached code is what onEchoTimeOut compares with SeqTestFunc before reading list progress.
bool DevDriver_KLV2400::setTestFunc(int code)
{
    testFunc = code;   // kept even if the write fails: the page has switched
    return writeRegister(RegTestFunc, code);
}

bool DevDriver_KLV2400::readVIParam(float &voltage, float &current)
{
    // One transaction over registers 82 to 85 fetches both setpoints.
    RegisterBlock<quint32> block{RegVIVoltage, RegVICurrent, {}};
    if (!block.readFrom(*this))
        return false;
    voltage = asFloat(block[RegVIVoltage]);
    current = asFloat(block[RegVICurrent]);
    return true;
}

bool DevDriver_KLV2400::writeVIParam(float voltage, float current)
{
    // Every write is attempted so the supply gets as much as it will take.
    const bool v = writeFloatRegister(RegVIVoltage, voltage);
    const bool c = writeFloatRegister(RegVICurrent, current);
    // The commit is attempted even when a setpoint write failed, and the result is true only if
    // all three writes succeeded.
    QThread::msleep(CommitPauseMs);
    const bool commit = writeRegister(RegCommit, 1);
    // Logs each write's outcome as 0 or 1, in write order.
    qDebug() << int(v) << int(c) << int(commit);
    return v && c && commit;
}

bool DevDriver_KLV2400::readCHARParam(ST_CharParam &param)
{
    // Registers 232 to 243 are read as six raw values because the last one is an integer; the
    // first five are reinterpreted as floats one by one.
    RegisterBlock<quint32> block{RegChargVol, RegChargStopTime, {}};
    if (!block.readFrom(*this))
        return false;
    param.chargVol = asFloat(block[RegChargVol]);
    param.chargCur = asFloat(block[RegChargCur]);
    param.chargStopVol = asFloat(block[RegChargStopVol]);
    param.chargStopCur = asFloat(block[RegChargStopCur]);
    param.chargStopQua = asFloat(block[RegChargStopQua]);
    param.chargStopTime = qint32(block[RegChargStopTime]);
    return true;
}

bool DevDriver_KLV2400::writeCHARParam(const ST_CharParam &param)
{
    const bool r1 = writeFloatRegister(RegChargVol, param.chargVol);
    const bool r2 = writeFloatRegister(RegChargCur, param.chargCur);
    const bool r3 = writeFloatRegister(RegChargStopVol, param.chargStopVol);
    const bool r4 = writeFloatRegister(RegChargStopCur, param.chargStopCur);
    const bool r5 = writeFloatRegister(RegChargStopQua, param.chargStopQua);
    const bool r6 = writeRegister(RegChargStopTime, param.chargStopTime);
    QThread::msleep(CommitPauseMs);
    const bool commit = writeRegister(RegCommit, 1);
    qDebug() << int(r1) << int(r2) << int(r3) << int(r4) << int(r5) << int(r6) << int(commit);
    return r1 && r2 && r3 && r4 && r5 && r6 && commit;
}

bool DevDriver_KLV2400::readSEQFileNumber(int &number)
{
    quint32 value = 0;
    if (!readRegister(RegSeqFile, value))
        return false;
    number = qint32(value);
    return true;
}

bool DevDriver_KLV2400::setSEQFileNumber(int number)
{
    // Short-circuit: the commit is written only if the file number was accepted.
    return writeRegister(RegSeqFile, number) && writeRegister(RegCommit, 1);
}

bool DevDriver_KLV2400::readDevInfo(ST_DevInfo &info)
{
    QByteArray block;
    ST_DevInfo limits;
    // Any failure here returns before info or listStepLimit change, so the caller's record stays
    // as it was.
    if (!readBlock(BlockDevInfo, block) || !ModbusFrames::decodeDevInfoBlock(block, limits))
        return false;
    qint32 unused = 0;
    qint32 fileCount = 0;
    qint32 stepMax = 0;
    // Only the second output of each readRegisterLimit call is kept: the file count and the
    // largest step count.
    if (!readRegisterLimit(RegListFile, unused, fileCount)
        || !readRegisterLimit(RegListSteps, unused, stepMax))
        return false;
    // The page builds one choice per file and the editor one row per step.
    if (fileCount < 0 || quint32(fileCount) > ListSizeSanityLimit || stepMax < 0
        || quint32(stepMax) > ListSizeSanityLimit)
        return false;
    limits.listFileCount = quint32(fileCount);
    limits.listStepMax = quint32(stepMax);
    // Later readListFile calls reject any step count above this device's own maximum.
    listStepLimit = limits.listStepMax;
    info = limits;
    return true;
}

bool DevDriver_KLV2400::readSystemParam(ST_SystemParam &param)
{
    quint32 priority = 0;
    // Four transactions: priority alone, then three blocks that skip the registers between them
    // (130 to 164, 170 to 203). param is filled only after all four succeed.
    RegisterBlock<float> protections{RegOverVol, RegLowVol, {}};
    RegisterBlock<quint32> delaySave{RegStopDelay, RegPowerOffSave, {}};
    RegisterBlock<quint32> watchDogSound{RegWatchDog, RegKeySound, {}};
    if (!readRegister(RegPriority, priority) || !protections.readFrom(*this) || !delaySave.readFrom(*this)
        || !watchDogSound.readFrom(*this))
        return false;
    param.priority = qint32(priority);
    param.overVol = protections[RegOverVol];
    param.overCul = protections[RegOverCul];
    param.overPow = protections[RegOverPow];
    param.lowVol = protections[RegLowVol];
    param.stopDelayTime = qint32(delaySave[RegStopDelay]);
    param.powerOffSave = delaySave[RegPowerOffSave] != 0;
    param.watchDog = qint32(watchDogSound[RegWatchDog]);
    param.keyboardSound = watchDogSound[RegKeySound] != 0;
    return true;
}

bool DevDriver_KLV2400::writeSystemParam(const ST_SystemParam &param)
{
    // Unlike writeVIParam, this stops at the first failed write, so the commit is sent only when
    // every value was accepted.
    return writeRegister(RegPriority, param.priority)
           && writeFloatRegister(RegOverVol, param.overVol)
           && writeFloatRegister(RegOverCul, param.overCul)
           && writeFloatRegister(RegOverPow, param.overPow)
           && writeFloatRegister(RegLowVol, param.lowVol)
           && writeRegister(RegStopDelay, param.stopDelayTime)
           && writeRegister(RegPowerOffSave, param.powerOffSave ? 1 : 0)
           && writeRegister(RegWatchDog, param.watchDog)
           && writeRegister(RegKeySound, param.keyboardSound ? 1 : 0)
           && writeRegister(RegCommit, 1);
}

bool DevDriver_KLV2400::readConnectParam(ST_ConnectParam &param)
{
    // The whole block in one read, the unused registers inside it included.
    RegisterBlock<quint32> block{RegIpAddr, RegDevAddr, {}};
    if (!block.readFrom(*this))
        return false;
    param.ipAddr = block[RegIpAddr];
    param.mask = block[RegMask];
    param.gateway = block[RegGateway];
    param.dynamicIPState = block[RegDynamicIp] != 0;
    param.baudrate = qint32(block[RegBaudrate]);
    param.serialPortCheck = qint32(block[RegParity]);
    param.protocol = qint32(block[RegProtocol]);
    param.devAddr = qint32(block[RegDevAddr]);
    return true;
}

bool DevDriver_KLV2400::writeConnectParam(const ST_ConnectParam &param)
{
    // The packed address bits are passed through unchanged as qint32. The first octet is in the
    // low byte, as packedToIpText reads them.
    return writeRegister(RegIpAddr, qint32(param.ipAddr))
           && writeRegister(RegMask, qint32(param.mask))
           && writeRegister(RegGateway, qint32(param.gateway))
           && writeRegister(RegDynamicIp, param.dynamicIPState ? 1 : 0)
           && writeRegister(RegBaudrate, param.baudrate)
           && writeRegister(RegParity, param.serialPortCheck)
           && writeRegister(RegProtocol, param.protocol)
           && writeRegister(RegDevAddr, param.devAddr)
           && writeRegister(RegCommit, 1);
}

bool DevDriver_KLV2400::readListFile(int fileNumber, ST_ListFile &file)
{
    // A supply without file names refuses the read; the sequence still counts.
    QByteArray nameReply;
    // A failed name read leaves fileName as the caller had it. File 2, for example, reads block
    // 51.
    if (readBlock(quint16(BlockNameBase + fileNumber), nameReply))
        file.fileName = ModbusFrames::decodeNameBlock(nameReply);

    RegisterBlock<quint32> head{RegListSteps, RegListLink, {}};
    // Writing the file number selects the file; only after that does the head read return that
    // file's step count, cycles and link.
    if (!writeRegister(RegListFile, fileNumber) || !head.readFrom(*this))
        return false;
    // cycleTimes and linkListNumber are set before the step count is checked, so they are filled
    // even when the call then fails.
    const qint32 stepCount = qint32(head[RegListSteps]);
    file.cycleTimes = qint32(head[RegListCycles]);
    file.linkListNumber = qint32(head[RegListLink]);
    // A garbage count would otherwise cost one transaction pair per "step".
    if (stepCount < 0 || quint32(stepCount) > listStepLimit)
        return false;

    // Steps are numbered from 1 and each costs a select write plus a read. A failure midway leaves
    // the steps read so far appended to file.steps.
    for (int i = 1; i <= stepCount; ++i) {
        // Registers 218 to 225 in one read; the value at 222 is fetched but not used.
        RegisterBlock<float> values{RegStepVoltage, RegStepDelay, {}};
        if (!writeRegister(RegListStep, i) || !values.readFrom(*this))
            return false;
        ST_ListStep step;
        step.voltage = values[RegStepVoltage];
        step.current = values[RegStepCurrent];
        step.delay = values[RegStepDelay];
        file.steps.append(step);
    }
    return true;
}

bool DevDriver_KLV2400::writeListFile(int fileNumber, const ST_ListFile &file, bool &nameWritten)
{
    // The order is: select the file, write the head, write each step, then store. Any failed write
    // returns false at once, with nameWritten untouched.
    if (!writeRegister(RegListFile, fileNumber) || !writeRegister(RegListSteps, file.steps.size())
        || !writeRegister(RegListCycles, file.cycleTimes)
        || !writeRegister(RegListLink, file.linkListNumber))
        return false;
    for (int i = 0; i < file.steps.size(); ++i) {
        const ST_ListStep &step = file.steps.at(i);
        if (!writeRegister(RegListStep, i + 1) || !writeFloatRegister(RegStepVoltage, step.voltage)
            || !writeFloatRegister(RegStepCurrent, step.current)
            || !writeFloatRegister(RegStepDelay, step.delay))
            return false;
    }
    // The list is stored before the name is written, so a failed name write cannot lose the steps.
    if (!writeRegister(RegListStore, 1))
        return false;

    // An empty encoded name counts as written. A non-empty one is sent with a terminating NUL, and
    // its failure shows only in nameWritten, never in the return value.
    nameWritten = true;
    QByteArray name = encodeDeviceText(file.fileName);
    if (!name.isEmpty()) {
        name.append('\0');
        nameWritten = writeBlock(quint16(BlockNameBase + fileNumber), name);
    }
    return true;
}

void DevDriver_KLV2400::startEcho()
{
    // Resetting lastEchoTime makes the 20 s lost rule count from now. The direct call polls at
    // once instead of waiting a full period.
    echoTimer.start(EchoPeriodMs);
    lastEchoTime = now();
    onEchoTimeOut();
}

void DevDriver_KLV2400::stopEcho()
{
    echoTimer.stop();
}

void DevDriver_KLV2400::startSampling()
{
    // A running timer is left alone, so a new samplingInterval takes effect only after
    // stopSampling.
    if (samplingTimer.isActive())
        return;
    // The sampling timer starts before the echo is shifted, so sampling ticks fall on whole 100 ms
    // steps from this moment.
    samplingTimer.start(samplingIntervalMs);
    samplingActive = true;
    keepEchoBetweenSamples();
    onSamplingTimeOut();
}

// The sampling ticks fall on whole steps of 100 ms from now and the echo
// period is ten steps, so a tick of each that came together once would come
// together every second, and the later one would always be refused as busy.
// The next echo moves by at most half a step to fall halfway between two
// sampling ticks; onEchoTimeOut() then goes back to the plain period.
void DevDriver_KLV2400::keepEchoBetweenSamples()
{
    if (!echoTimer.isActive())
        return;
    const int remaining = echoTimer.remainingTime();
    const int half = SamplingStepMs / 2;
    // The shift is in -50..50. Remaining 730: (50 - 730) mod 100 is 20, so the next echo comes at
    // 750 ms, halfway between the sampling ticks at 700 and 800. Remaining 90 gives 60, which is
    // above 50, so the shift is -40 and the echo comes at 50.
    int shift = ((half - remaining) % SamplingStepMs + SamplingStepMs) % SamplingStepMs;
    if (shift > half)
        shift -= SamplingStepMs;
    // qMax keeps the interval from going negative; the odd interval lasts only until the next
    // echo.
    echoTimer.start(qMax(0, remaining + shift));
}

void DevDriver_KLV2400::stopSampling()
{
    samplingTimer.stop();
    samplingActive = false;
}

void DevDriver_KLV2400::onEchoTimeOut()
{
    // Restores the 1000 ms period after a shifted echo. At the plain period nothing is restarted.
    if (echoTimer.isActive() && echoTimer.interval() != EchoPeriodMs)
        echoTimer.start(EchoPeriodMs);   // after the one shifted echo

    RegisterBlock<quint32> status{RegStatus, RegOutPower, {}};
    if (status.readFrom(*this)) {
        ST_EchoValue echo;
        echo.state = status[RegStatus];
        echo.voltage = asFloat(status[RegOutVoltage]);
        echo.current = asFloat(status[RegOutCurrent]);
        echo.power = asFloat(status[RegOutPower]);
        // Only a successful read moves lastEchoTime, so a run of failures keeps counting from the
        // last good one.
        lastEchoTime = now();
        emit sigPassEchoValue(echo);

        // Read after the signal: the page may just have started sampling.
        quint32 running = 0;
        if (samplingActive && testFunc == SeqTestFunc && readRegister(RegListRunning, running)) {
            ST_listRunningData data;
            // The low 16 bits hold the step and the high 16 bits the cycle: 0x00020005 gives step
            // 5 of cycle 2.
            data.curStep = qint32(running & 0xFFFFu);
            data.curCycle = qint32(running >> 16);
            emit sigPassListRunningData(data);
        }
        return;
    }

    // A failed read within the 20 s window is ignored, and the next tick retries.
    const qint64 silentSeconds = lastEchoTime.secsTo(now());
    if (silentSeconds <= LostAfterSeconds)
        return;
    CAppLog::instance()->writeLog(tr("超时时间：%1s").arg(silentSeconds), CAppLog::Info, false);
    // Both timers stop and samplingActive clears before the signal, so no further reads are made
    // for a lost supply.
    echoTimer.stop();
    samplingTimer.stop();
    samplingActive = false;
    emit sigDeviceLostConnect();
}

void DevDriver_KLV2400::onSamplingTimeOut()
{
    // Registers 10 to 15 in one read. A failed sample is skipped silently; only the echo decides
    // that the supply is lost.
    RegisterBlock<quint32> measured{RegOutVoltage, RegOutPower, {}};
    if (!measured.readFrom(*this))
        return;
    ST_SamplingValue sample;
    sample.voltage = asFloat(measured[RegOutVoltage]);
    sample.current = asFloat(measured[RegOutCurrent]);
    sample.power = asFloat(measured[RegOutPower]);
    emit sigPassSamplingValue(sample);
}
