#!/usr/bin/env python3
"""Charge test through klv2400ctl: charge a battery until the supply ends the
run at the end voltage, record it, and check that it ended as it should.

    charge_test.py SUPPLY_IP [--ctl PATH] [--dir FOLDER]

Exit status 0 when the supply ended the charge at the end voltage, 1 when
it did not, or klv2400ctl's own status when that failed.
"""
import argparse
import json
import subprocess
import sys

# The charge: 14.4 V at up to 5 A, ended by the supply at 12.5 V, or after
# 60 s at the latest. 0 switches an end condition off.
CHARGE = {"--voltage": 14.4, "--current": 5, "--stop-voltage": 12.5,
          "--stop-current": 0, "--stop-charge": 0, "--stop-time": 60}
# One sampling interval of rise and the measurement's noise below the end
# voltage: the last sample before the supply switched off.
TOLERANCE_V = 0.1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ip")
    parser.add_argument("--ctl", default="klv2400ctl", help="the klv2400ctl executable")
    parser.add_argument("--dir", default="historyData", help="folder of the history file")
    args = parser.parse_args()

    command = [args.ctl, "--json", "run", args.ip, "--func", "char", "--record", "--dir", args.dir]
    for option, value in CHARGE.items():
        command += [option, str(value)]
    run = subprocess.run(command, capture_output=True, text=True)
    objects = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    for error in (o for o in objects if o["type"] == "error"):
        print(f"{error['ip']}: {error['message']}", file=sys.stderr)
    summaries = [o for o in objects if o["type"] == "summary"]
    if run.returncode != 0 or not summaries:
        print(f"klv2400ctl ended with status {run.returncode}", file=sys.stderr)
        return run.returncode or 1

    summary = summaries[-1]
    print(f"{summary['ip']}: {summary['samples']} samples in {summary['duration_s']:.1f} s, "
          f"{summary['charge_ah']:.4f} Ah, {summary['energy_wh']:.4f} Wh, "
          f"up to {summary['voltage_max_v']:.3f} V, file {summary['file']}")
    ended_by_supply = summary["end"] == "output_off"
    reached = summary["voltage_max_v"] >= CHARGE["--stop-voltage"] - TOLERANCE_V
    in_time = summary["duration_s"] < CHARGE["--stop-time"]
    if ended_by_supply and reached and in_time and summary["saved"]:
        print("charge ended at the end voltage")
        return 0
    print(f"charge did not end as expected: end {summary['end']}, "
          f"{summary['voltage_max_v']:.3f} V, {summary['duration_s']:.1f} s", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
