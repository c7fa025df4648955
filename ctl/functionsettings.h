#pragma once

// A test function's settings as the device page's panel takes them: given
// as options, the ones not given kept as the supply holds them, checked
// against the supply's limits with the page's ranges and decimals, and
// written with the same transactions as the page's setting buttons.

#include "command.h"
#include "devicerecords.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

class SupplySession;

// The options of the three functions (--voltage, --current, --list,
// --stop-voltage, --stop-current, --stop-charge, --stop-time).
QList<QCommandLineOption> functionOptions();
QString functionOptionsHelp();

class FunctionSettings
{
public:
    // "vi", "seq" or "char" to the device's code (0, 3, 4); false otherwise.
    static bool parseName(const QString &name, int &code);

    // Takes the options of function code; options of another function are a
    // usage error. -1 to go on, else Usage.
    int parse(const Context &ctx, const CommandArgs &args, int code);
    bool anyGiven() const { return given != 0; }

    // Reads the values not given from the supply and checks them all
    // against its limits (read first with readLimits()). -1 to go on, Usage
    // for a value the page would not take (nothing sent), Failed for a read
    // that failed.
    int complete(SupplySession &supply);
    // The page's setting button. Done or Failed (reported).
    int write(SupplySession &supply) const;

    JsonLine &describe(JsonLine &json) const;
    QString describe() const;
    QString name() const { return testFuncDisplayName(code); }

private:
    // value as text: a float set point in its own shortest form, not widened to double.
    int refuseRange(SupplySession &supply, const char *what, const QString &value, double min, double max,
                    const char *unit) const;

    int code = 0;
    int given = 0;   // bit per option given
    float voltage = 0, current = 0;   // VI
    int list = 0;                     // SEQ
    ST_CharParam charge;              // CHAR
};
