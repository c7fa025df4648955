#pragma once

// The commands, one source file each; the dispatcher picks one by name.

struct Context;

int runDiscover(const Context &ctx);
int runStatus(const Context &ctx);
int runInfo(const Context &ctx);
int runOutput(const Context &ctx);
int runClearAlarm(const Context &ctx);
int runSet(const Context &ctx);
int runRecord(const Context &ctx);
int runRun(const Context &ctx);
int runList(const Context &ctx);
int runSettings(const Context &ctx);
