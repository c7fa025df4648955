#pragma once

// The supply's system and connection settings as KEY=VALUE, with the
// settings dialog's choices and ranges. Pure: no sockets.

#include "devicerecords.h"
#include "jsonline.h"

#include <QString>
#include <QStringList>

namespace settingskeys {

enum class Group { System, Connection };

struct Settings {
    ST_SystemParam system;
    ST_ConnectParam connection;
};

// Every key in the order get prints them.
QStringList keys();
// The group a key belongs to; false for an unknown key.
bool groupOf(const QString &key, Group &group);

// A key's value as get prints it ("on", "voltage", "9600", "12.5").
QString text(const Settings &s, const QString &key);
// All keys as one JSON object's fields.
void addJson(JsonLine &json, const Settings &s);

// Sets key from text, checked with the dialog's choices and ranges (the
// protections against the supply's limits). False with the reason in error.
bool assign(Settings &s, const QString &key, const QString &value, const ST_DevInfo &limits, QString &error);

// What each key takes, for the help.
QString keysHelp();

} // namespace settingskeys
