#include "disks.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ata_model.h"
#include "listing.h"
#include "source_folder.h"
#include "sources.h"

namespace hwsummary::standin {

namespace {

// The rules of what a disk is and how it is named, as data.

// Paravirtual transports, found on the disk's device path or its device link's: the
// rotational flag the kernel shows is the host's choice. Where the bus reports no model, the
// disk is named as Windows names that transport's disks ("" where it reports one).
struct Transport {
    std::string_view marker;
    std::string_view friendlyName;
};
constexpr Transport paravirtualTransports[] = {
    {"/virtio", "VirtIO Block Device"},    // virtio-blk
    {"/vbd-", "Xen Virtual Block Device"}, // Xen's block front end
    {"/VMBUS", ""},                        // Hyper-V's storage on VMBus
    {"/vmbus", ""},
};

// Vendors or models that begin with these are disks hypervisors emulate on SCSI or ATA.
constexpr std::string_view emulatedDiskMarkers[] = {"QEMU", "VBOX", "VMware", "Msft",
                                                    "Virtual disk"};

// Folders on a disk's device path below sys/devices that put a bus between the kernel and the
// drive's own answer: a USB root hub ("usbN": Linux never asks a USB drive and leaves the flag
// at 1), an iSCSI session ("sessionN") or a Fibre Channel remote port ("rport-H:B-N") to a
// storage array.
struct PathFolder {
    std::string_view prefix;
    bool numbered; // the prefix and a number, nothing else; else the prefix and anything
};
constexpr PathFolder unknowingBusFolders[] = {
    {"usb", true},
    {"session", true},
    {"rport-", false},
};

// SCSI host drivers (hostN/scsi_host/hostN/proc_name) of hardware RAID controllers: their
// logical drives' rotational flag, pass-through disks included, is the controller's answer.
constexpr std::string_view raidDrivers[] = {"megaraid_sas", "hpsa",    "aacraid", "smartpqi",
                                            "arcmsr",       "3w-9xxx", "3w-sas"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// `prefix` followed by a number and nothing else: the kernel's "fd%d", "sr%d", "usb%d".
bool isNumbered(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       isDigit);
}

// What readDisks knows of one entry of /sys/block before it reads the device's attributes.
struct BlockEntry {
    std::string name;
    std::string entry;      // sys/block/name
    std::string devicePath; // the folder the entry links to, below the root
    std::string deviceLink; // the folder its device link leads to; "" without one

    // Whether the device path or the device link's path holds `part`.
    bool onPath(std::string_view part) const {
        return devicePath.find(part) != std::string::npos ||
               deviceLink.find(part) != std::string::npos;
    }
};

// The paravirtual transport the disk sits on; nullptr for none.
const Transport* paravirtualTransport(const BlockEntry& block) {
    for (const Transport& transport : paravirtualTransports) {
        if (block.onPath(transport.marker)) {
            return &transport;
        }
    }
    return nullptr;
}

// A vendor field that is a bare number ("0x1af4", the PCI vendor of virtio devices) or the
// placeholder libata fills in for every SATA disk names no vendor.
bool namesVendor(std::string_view vendor) {
    if (vendor.empty() || vendor == "ATA" || vendor.starts_with("0x")) {
        return false;
    }
    return !std::all_of(vendor.begin(), vendor.end(), isDigit);
}

// Disks of hypervisors: the kernel sees whatever rotational flag the host chose, so only
// "Unspecified" is honest, as Windows says for virtual disks.
bool isVirtualDisk(const BlockEntry& block, std::string_view vendor, std::string_view model) {
    if (paravirtualTransport(block) != nullptr) {
        return true;
    }
    return std::any_of(std::begin(emulatedDiskMarkers), std::end(emulatedDiskMarkers),
                       [&](std::string_view marker) {
                           return vendor.starts_with(marker) || model.starts_with(marker);
                       });
}

std::string friendlyName(const BlockEntry& block, const std::string& vendor,
                         const std::string& model) {
    if (!model.empty()) {
        if (namesVendor(vendor) && !model.starts_with(vendor)) {
            return vendor + " " + model;
        }
        return model;
    }
    if (const Transport* transport = paravirtualTransport(block);
        transport != nullptr && !transport->friendlyName.empty()) {
        return std::string(transport->friendlyName);
    }
    if (namesVendor(vendor)) {
        return vendor;
    }
    return block.name;
}

// Kernel disk names are printable ASCII ("sda", "nvme0n1", "cciss!c0d0"); a name with a
// control character, a space or other bytes is no disk of the kernel's, and would break the
// listing's lines.
bool isKernelDiskName(std::string_view name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

bool excludedByName(std::string_view name) {
    // Floppy drives, optical drives, and the boot and replay-protected areas of an eMMC
    // chip, which are parts of the disk listed as mmcblkN.
    if (isNumbered(name, "fd") || isNumbered(name, "sr")) {
        return true;
    }
    return name.starts_with("mmcblk") && (name.find("boot") != std::string_view::npos ||
                                          name.find("rpmb") != std::string_view::npos);
}

// Whether a folder on `path` below devicesFolder has a name that `test` accepts.
template <typename Test>
bool passesThrough(std::string_view path, std::string_view devicesFolder, Test test) {
    if (!path.starts_with(devicesFolder)) {
        return false;
    }
    path.remove_prefix(devicesFolder.size());
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        if (test(path.substr(0, slash))) {
            return true;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return false;
}

// A USB drive (every device on a USB bus sits beneath its root hub), or a volume of a storage
// array reached over a network: one of unknowingBusFolders on the device path.
bool underUsbOrStorageNetwork(std::string_view path, std::string_view devicesFolder) {
    return passesThrough(path, devicesFolder, [](std::string_view folder) {
        return std::any_of(std::begin(unknowingBusFolders), std::end(unknowingBusFolders),
                           [folder](const PathFolder& rule) {
                               return rule.numbered ? isNumbered(folder, rule.prefix)
                                                    : folder.starts_with(rule.prefix);
                           });
    });
}

// Whether the SCSI device at `scsiDevice` (".../hostN/targetN:C:T/N:C:T:L") is presented by a
// hardware RAID controller, whose driver names its SCSI host (hostN/scsi_host/hostN/proc_name).
// Its logical drives' rotational flag is the controller's answer, not a drive's.
bool onRaidController(const SourceFolder& blocks, const std::string& scsiDevice) {
    const std::size_t target = scsiDevice.rfind("/target");
    const std::size_t host = scsiDevice.rfind("/host", target);
    if (target == std::string::npos || host == std::string::npos) {
        return false;
    }
    const std::string hostFolder = scsiDevice.substr(0, target);
    const std::string hostName = hostFolder.substr(host + 1);
    const std::string driver =
        blocks.readValue(hostFolder + "/scsi_host/" + hostName + "/proc_name");
    return std::find(std::begin(raidDrivers), std::end(raidDrivers), driver) !=
           std::end(raidDrivers);
}

BlockEntry blockEntry(const SourceFolder& root, const std::string& name) {
    BlockEntry block{name, "sys/block/" + name, "", ""};
    block.devicePath = root.linkTarget(block.entry);
    if (block.devicePath.empty()) {
        block.devicePath = block.entry;
    }
    // Read through the resolved folder: the link is relative to it, not to /sys/block.
    block.deviceLink = root.linkTarget(block.devicePath + "/device");
    return block;
}

// Whether a block device is a disk that hardware backs and hwsummary lists.
bool isPhysicalDisk(const SourceFolder& blocks, const BlockEntry& block) {
    if (!isKernelDiskName(block.name) || excludedByName(block.name)) {
        return false;
    }
    // The kernel's own devices live under devices/virtual. NVMe namespaces that native
    // multipath gathers under an NVMe subsystem live there too, but they are disks.
    if ((block.devicePath + "/").starts_with("sys/devices/virtual/") &&
        !(block.name.starts_with("nvme") &&
          block.devicePath.find("/nvme-subsystem/") != std::string::npos)) {
        return false;
    }
    // The paths of a multipath NVMe namespace (nvme0c0n1) stand behind nvme0n1.
    if (blocks.readValue(block.name + "/hidden") == "1") {
        return false;
    }
    // An optical drive under another name: SCSI peripheral type 5.
    return blocks.readValue(block.name + "/device/type") != "5";
}

// The disk's size in bytes: its count of 512-byte sectors (whatever its logical block size).
// 0 for no medium (an empty card reader), and for a count whose bytes no 64-bit size holds,
// which no real disk has.
std::uint64_t diskBytes(const SourceFolder& blocks, const BlockEntry& block) {
    unsigned long long sectors = 0;
    if (!parseUnsigned(blocks.readValue(block.name + "/size"), sectors) ||
        sectors > UINT64_MAX / 512) {
        return 0;
    }
    return sectors * 512;
}

std::string mediaType(const SourceFolder& root, const SourceFolder& blocks, const BlockEntry& block,
                      std::string_view vendor, std::string_view model) {
    if (block.name.starts_with("nvme")) {
        return "SSD";
    }
    // Where the kernel cannot know, Windows says "Unspecified" too: a hypervisor's disk, a
    // USB drive (Linux never asks it and leaves the flag at 1), and a volume of a RAID
    // controller or of a storage array on the network (the flag is the controller's answer).
    if (isVirtualDisk(block, vendor, model) ||
        underUsbOrStorageNetwork(block.devicePath, "sys/devices/") ||
        onRaidController(root, block.deviceLink)) {
        return "Unspecified";
    }
    const std::string rotational = blocks.readValue(block.name + "/queue/rotational");
    return rotational == "0" ? "SSD" : rotational == "1" ? "HDD" : "Unspecified";
}

PhysicalDisk describeDisk(const SourceFolder& root, const SourceFolder& blocks,
                          const BlockEntry& block, std::uint64_t size) {
    PhysicalDisk disk;
    disk.kernelName = block.name;
    disk.size = size;
    const std::string vendor = blocks.readValue(block.name + "/device/vendor");
    std::string model = blocks.readValue(block.name + "/device/model");
    if (!model.empty() && !block.deviceLink.empty()) {
        // A SATA drive's model cut to 16 characters: its whole model where the kernel has it.
        std::string full = fullAtaModel(root, block.deviceLink, model);
        if (!full.empty()) {
            model = std::move(full);
        }
    } else if (model.empty()) {
        model = blocks.readValue(block.name + "/device/name"); // SD cards and eMMC chips
    }
    disk.friendlyName = friendlyName(block, vendor, model);
    disk.mediaType = mediaType(root, blocks, block, vendor, model);
    return disk;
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

Result<std::vector<PhysicalDisk>> readDisks(const SourceFolder& root) {
    const SourceFolder blocks(root, "sys/block");
    SourceResult<std::vector<std::string>> names = blocks.list();
    if (!names) {
        return fail("cannot read the block devices in " + root.path() +
                    "sys/block: " + names.error().text());
    }
    std::sort(names->begin(), names->end(), naturalLess);
    std::vector<PhysicalDisk> disks;
    for (const std::string& name : *names) {
        const BlockEntry block = blockEntry(root, name);
        if (!isPhysicalDisk(blocks, block)) {
            continue;
        }
        const std::uint64_t size = diskBytes(blocks, block);
        if (size != 0) {
            disks.push_back(describeDisk(root, blocks, block, size));
        }
    }
    return disks;
}

std::string diskListing(const std::vector<PhysicalDisk>& disks) {
    std::vector<ListObject> objects;
    objects.reserve(disks.size());
    for (const PhysicalDisk& disk : disks) {
        objects.push_back({{"MediaType", disk.mediaType},
                           {"FriendlyName", disk.friendlyName},
                           {"Size", std::to_string(disk.size)}});
    }
    return formatList(objects);
}

} // namespace hwsummary::standin
