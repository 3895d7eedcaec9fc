#include "disks.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "sources.h"

namespace hwsummary::standin {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A vendor field that is a bare number ("0x1af4", the PCI vendor of virtio devices) or the
// placeholder libata fills in for every SATA disk names no vendor.
bool namesVendor(std::string_view vendor) {
    if (vendor.empty() || vendor == "ATA") {
        return false;
    }
    if (startsWith(vendor, "0x")) {
        return false;
    }
    return !std::all_of(vendor.begin(), vendor.end(), isDigit);
}

// Disks of hypervisors: the kernel sees whatever rotational flag the host chose, so only
// "Unspecified" is honest, as Windows says for virtual disks.
bool isVirtualDisk(std::string_view devicePath, std::string_view vendor, std::string_view model) {
    // Paravirtual transports: virtio, Xen's block front end, Hyper-V's VMBus.
    for (const std::string_view transport : {"/virtio", "/vbd-", "/VMBUS", "/vmbus"}) {
        if (contains(devicePath, transport)) {
            return true;
        }
    }
    // Disks that hypervisors emulate on SCSI or ATA, known by their vendor or model.
    for (const std::string_view marker : {"QEMU", "VBOX", "VMware", "Msft", "Virtual disk"}) {
        if (startsWith(vendor, marker) || startsWith(model, marker)) {
            return true;
        }
    }
    return false;
}

std::string friendlyName(const std::string& kernelName, std::string_view devicePath,
                         const std::string& vendor, const std::string& model) {
    if (!model.empty()) {
        if (namesVendor(vendor) && !startsWith(model, vendor)) {
            return vendor + " " + model;
        }
        return model;
    }
    if (contains(devicePath, "/virtio")) {
        return "VirtIO Block Device";
    }
    if (contains(devicePath, "/vbd-")) {
        return "Xen Virtual Block Device";
    }
    if (namesVendor(vendor)) {
        return vendor;
    }
    return kernelName;
}

bool excludedByName(std::string_view name) {
    // Floppy drives, optical drives, and the boot and replay-protected areas of an eMMC
    // chip, which are parts of the disk listed as mmcblkN.
    if (startsWith(name, "fd") || startsWith(name, "sr")) {
        return true;
    }
    return startsWith(name, "mmcblk") && (contains(name, "boot") || contains(name, "rpmb"));
}

} // namespace

bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digits = isDigit(a[i]);
        if (digits != isDigit(b[j])) {
            return digits;
        }
        std::size_t iEnd = i;
        std::size_t jEnd = j;
        while (iEnd < a.size() && isDigit(a[iEnd]) == digits) {
            ++iEnd;
        }
        while (jEnd < b.size() && isDigit(b[jEnd]) == digits) {
            ++jEnd;
        }
        std::string_view x(a.data() + i, iEnd - i);
        std::string_view y(b.data() + j, jEnd - j);
        if (digits) {
            x = x.substr(std::min(x.find_first_not_of('0'), x.size() - 1));
            y = y.substr(std::min(y.find_first_not_of('0'), y.size() - 1));
        }
        // Numbers by value; letter runs by their first letter, then by length (so that
        // sdz comes before sdaa but nvme before sda), then as text.
        if (!digits && x.front() != y.front()) {
            return x.front() < y.front();
        }
        if (x.size() != y.size()) {
            return x.size() < y.size();
        }
        if (x != y) {
            return x < y;
        }
        i = iEnd;
        j = jEnd;
    }
    return a.size() - i < b.size() - j;
}

DisksResult readDisks(const std::string& root) {
    DisksResult result;
    const std::string blockFolder = root + "sys/block";
    FolderNames folder = listFolder(blockFolder);
    if (folder.error != 0) {
        result.error =
            "cannot read the block devices in " + blockFolder + ": " + std::strerror(folder.error);
        return result;
    }
    std::sort(folder.names.begin(), folder.names.end(), naturalLess);
    const std::string virtualFolder = root + "sys/devices/virtual/";
    for (const std::string& name : folder.names) {
        if (excludedByName(name)) {
            continue;
        }
        const std::string entry = blockFolder + "/" + name;
        std::string devicePath = resolveLink(entry);
        if (devicePath.empty()) {
            devicePath = entry;
        }
        // The kernel's own devices live under devices/virtual. NVMe namespaces that native
        // multipath gathers under an NVMe subsystem live there too, but they are disks.
        const bool nvme = startsWith(name, "nvme");
        if (startsWith(devicePath + "/", virtualFolder) &&
            !(nvme && contains(devicePath, "/nvme-subsystem/"))) {
            continue;
        }
        // The paths of a multipath NVMe namespace (nvme0c0n1) stand behind nvme0n1.
        if (readAttribute(entry + "/hidden") == "1") {
            continue;
        }
        // An optical drive under another name: SCSI peripheral type 5.
        if (readAttribute(entry + "/device/type") == "5") {
            continue;
        }
        unsigned long long sectors = 0;
        if (!parseUnsigned(readAttribute(entry + "/size"), sectors) || sectors == 0) {
            continue; // a card reader or drive with no medium in it
        }
        PhysicalDisk disk;
        disk.kernelName = name;
        disk.size = sectors * 512;

        const std::string vendor = readAttribute(entry + "/device/vendor");
        std::string model = readAttribute(entry + "/device/model");
        if (model.empty()) {
            model = readAttribute(entry + "/device/name"); // SD cards and eMMC chips
        }
        const std::string deviceLink = resolveLink(entry + "/device");
        const std::string transportPath = devicePath + " " + deviceLink;
        disk.friendlyName = friendlyName(name, transportPath, vendor, model);

        if (nvme) {
            disk.mediaType = "SSD";
        } else if (isVirtualDisk(transportPath, vendor, model)) {
            disk.mediaType = "Unspecified";
        } else {
            const std::string rotational = readAttribute(entry + "/queue/rotational");
            disk.mediaType = rotational == "0" ? "SSD" : rotational == "1" ? "HDD" : "Unspecified";
        }
        result.disks.push_back(std::move(disk));
    }
    return result;
}

std::string diskListing(const std::vector<PhysicalDisk>& disks) {
    std::vector<ListObject> objects;
    for (const PhysicalDisk& disk : disks) {
        objects.push_back({{"MediaType", disk.mediaType},
                           {"FriendlyName", disk.friendlyName},
                           {"Size", std::to_string(disk.size)}});
    }
    return formatList(objects);
}

} // namespace hwsummary::standin
