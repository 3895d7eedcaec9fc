// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The layout follows udev's documented database and properties: each line of a database file
// is a one-letter tag, a colon and its value ("I:" the time the device was initialised in
// microseconds, "E:" one KEY=VALUE property, "G:" and "Q:" tags), and the properties of
// /sys/devices/virtual/dmi/id are those `udevadm info` shows for it: the kernel's MODALIAS
// and udev's decoded memory properties MEMORY_ARRAY_* and MEMORY_DEVICE_<n>_*, with
// MEMORY_DEVICE_<n>_PRESENT=0 for an empty slot and a key left out where the table leaves a
// value unknown. As systemd's dmi_memory_id decodes the table: MEMORY_ARRAY_LOCATION and
// _EC_TYPE for a Physical Memory Array whose Use is system memory (none for other arrays),
// the devices numbered over the whole table whatever their array, and
// MEMORY_ARRAY_NUM_DEVICES only where the table has a memory device.
#include "udev_fixture.h"

#include "fixture_tree.h"

namespace hwsummary::standin::fixture {

std::string udevDmiContent(const std::vector<UdevMemoryDevice>& devices, bool systemMemoryArray) {
    std::string out = "I:2010156\n"
                      "E:MODALIAS=dmi:bvnVendor:bvr1.0:bd01/01/2020:svnMaker:pnMachine:\n"
                      "E:ID_VENDOR=Maker\n";
    // udev decodes only the arrays whose Use is system memory, and counts the devices only
    // where there is one.
    if (systemMemoryArray) {
        out += "E:MEMORY_ARRAY_LOCATION=System Board Or Motherboard\n"
               "E:MEMORY_ARRAY_EC_TYPE=None\n";
    }
    if (!devices.empty()) {
        out += "E:MEMORY_ARRAY_NUM_DEVICES=" + std::to_string(devices.size()) + "\n";
    }
    for (std::size_t n = 0; n < devices.size(); ++n) {
        const std::string prefix = "E:MEMORY_DEVICE_" + std::to_string(n) + "_";
        for (const auto& [key, value] : devices[n].properties) {
            out += prefix;
            out += key;
            out += '=';
            out += value;
            out += '\n';
        }
    }
    out += "G:systemd\nQ:systemd\nV:1\n";
    return out;
}

void writeUdevDmi(const std::string& root, const std::vector<UdevMemoryDevice>& devices,
                  bool systemMemoryArray) {
    writeFile(root, "run/udev/data/+dmi:id", udevDmiContent(devices, systemMemoryArray));
}

bool writeMachineUdevDmi(const std::string& kind, const std::string& root) {
    std::vector<UdevMemoryDevice> devices;
    if (kind == "server") {
        // Eight slots, every other one holding a 32 GB DDR4 module at 2666 MT/s.
        for (int slot = 0; slot < 8; ++slot) {
            const std::string locator =
                "CPU" + std::to_string(slot / 4 + 1) + "_DIMM" + std::to_string(slot);
            if (slot % 2 == 0) {
                devices.push_back({{{"DATA_WIDTH", "64"},
                                    {"SIZE", "34359738368"},
                                    {"FORM_FACTOR", "DIMM"},
                                    {"LOCATOR", locator},
                                    {"TYPE", "DDR4"},
                                    {"SPEED_MTS", "2666"},
                                    {"CONFIGURED_SPEED_MTS", "2666"}}});
            } else {
                devices.push_back({{{"DATA_WIDTH", "64"},
                                    {"PRESENT", "0"},
                                    {"FORM_FACTOR", "DIMM"},
                                    {"LOCATOR", locator},
                                    {"TYPE", "Unknown"}}});
            }
        }
    } else if (kind == "laptop") {
        for (const char* locator : {"ChannelA-DIMM0", "ChannelB-DIMM0"}) {
            devices.push_back({{{"SIZE", "8589934592"},
                                {"FORM_FACTOR", "DIMM"},
                                {"LOCATOR", locator},
                                {"BANK_LOCATOR", "BANK 0"},
                                {"TYPE", "DDR4"},
                                {"SPEED_MTS", "3200"}}});
        }
    } else {
        return false;
    }
    writeUdevDmi(root, devices);
    return true;
}

} // namespace hwsummary::standin::fixture
