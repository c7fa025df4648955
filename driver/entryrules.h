#pragma once

// What the program's entries accept before anything is sent to a supply:
// the device page's test-function settings, the list editor's files and the
// settings dialog's values. Ranges that depend on the supply come from its
// device information as the page reads it; the fixed ones are the forms'
// (tst_entryrules holds the forms to them). The window enforces them with
// its spin boxes and validators, the command-line tool with these checks.

#include "devicerecords.h"

#include <QString>

namespace entryrules {

// A spin box's range: values are rounded to its decimals first, then must
// lie within the bounds rounded the same way.
struct Range {
    double min = 0;
    double max = 0;
    int decimals = 0;

    double rounded(double value) const;
    // False for values outside the range and for non-finite values or bounds.
    bool accepts(double value) const;
};

// Decimals of the page's VI and CHAR boxes and of the list editor's cells.
constexpr int TestDecimals = 3;
// Decimals of the settings dialog's protection boxes.
constexpr int ProtectionDecimals = 2;

// The supply's limits as entry ranges.
Range voltageRange(const ST_DevInfo &info, int decimals);
Range currentRange(const ST_DevInfo &info, int decimals);
Range powerRange(const ST_DevInfo &info, int decimals);

// CHAR end conditions (the page's form).
constexpr Range ChargeStopCharge{0, 999999, TestDecimals};
constexpr int ChargeStopTimeMax = 360000;

// List numbers offered for SEQ and in the list editor: 1 up to the
// supply's count, at most this many, so that a corrupt count cannot fill a
// box with billions of entries.
constexpr int MaxListFileChoices = 1000;
int listFileChoices(const ST_DevInfo &info);
// Steps per file: 1 up to the supply's maximum.
int listStepChoices(const ST_DevInfo &info);
constexpr Range ListStepDelay{0.001, 86400, TestDecimals};
constexpr int ListCyclesMax = 60000;
// The name field's validator: at most 19 characters of this class.
extern const char *const ListFileNamePattern;
bool acceptsListFileName(const QString &name);

// The settings dialog's fixed ranges.
constexpr int StopDelayTimeMax = 3600000;
constexpr int WatchDogMax = 3600;
constexpr int DeviceAddressMin = 1;
constexpr int DeviceAddressMax = 247;
// The address edits' validator.
extern const char *const Ipv4Pattern;
bool acceptsIpv4Text(const QString &text);

} // namespace entryrules
