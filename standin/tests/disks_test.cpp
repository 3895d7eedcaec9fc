// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Physical disks: which block devices count, their media types and friendly names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "ata_model.h"
#include "disk_rules.h"
#include "disks.h"
#include "fixture_tree.h"

namespace hwsummary::standin {
namespace {

// "name|MediaType|FriendlyName|size" of each disk found under root, in order.
std::vector<std::string> diskRows(const std::string& root) {
    const Result<std::vector<PhysicalDisk>> result = readDisks(SourceFolder(root));
    EXPECT_TRUE(result.ok()) << result.error();
    if (!result) {
        return {};
    }
    std::vector<std::string> rows;
    for (const PhysicalDisk& disk : *result) {
        rows.push_back(disk.kernelName + "|" + disk.mediaType + "|" + disk.friendlyName + "|" +
                       std::to_string(disk.size));
    }
    return rows;
}

// A SCSI disk (SCSI address H:0:0:0) on a PCI host adapter, as the kernel lays out sysfs:
// /sys/block/NAME links to .../hostH/targetH:0:0/H:0:0:0/block/NAME.
void writeScsiDisk(const std::string& root, const std::string& name, unsigned host,
                   std::uint64_t sectors, const char* rotational = "1") {
    const std::string h = std::to_string(host);
    const std::string device =
        "pci0000:00/0000:00:1c.0/0000:02:00.0/host" + h + "/target" + h + ":0:0/" + h + ":0:0:0";
    fixture::writeBlockDevice(root, {name, device + "/block/" + name, device, sectors, rotational,
                                     false, "SEAGATE", "ST1200MM0009", "0"});
}

// Puts the device `name` below its device folder (relative to sys/devices), as the kernel
// lays out most block devices: .../device/block/name.
void place(BlockFacts& facts, const std::string& name, const std::string& deviceFolder) {
    facts.name = name;
    facts.deviceLink = "sys/devices/" + deviceFolder;
    facts.devicePath = facts.deviceLink + "/block/" + name;
}

// The facts of a SCSI disk on a PCI host adapter, as readBlockFacts gives them.
BlockFacts scsiFacts(const std::string& name) {
    BlockFacts facts;
    place(facts, name, "pci0000:00/0000:00:1c.0/0000:02:00.0/host0/target0:0:0/0:0:0:0");
    facts.vendor = "SEAGATE";
    facts.model = "ST1200MM0009";
    facts.sectors = 2;
    facts.rotational = "1";
    facts.scsiType = "0";
    facts.hostDriver = "mpt3sas";
    return facts;
}

// The rules on rows of facts: each row changes the facts of one SCSI disk, and gives what is
// listed ("MediaType|FriendlyName|Size") or "" for a device left out.
TEST(DiskRules, RowsOfFacts) {
    const struct {
        const char* what;
        std::function<void(BlockFacts&)> change;
        const char* listed;
    } rows[] = {
        {"a SAS disk", [](BlockFacts&) {}, "HDD|SEAGATE ST1200MM0009|1024"},
        {"non-rotational", [](BlockFacts& f) { f.rotational = "0"; },
         "SSD|SEAGATE ST1200MM0009|1024"},
        {"no rotational flag", [](BlockFacts& f) { f.rotational = ""; },
         "Unspecified|SEAGATE ST1200MM0009|1024"},
        {"libata's vendor", [](BlockFacts& f) { f.vendor = "ATA"; }, "HDD|ST1200MM0009|1024"},
        {"a hex vendor", [](BlockFacts& f) { f.vendor = "0x1af4"; }, "HDD|ST1200MM0009|1024"},
        {"a model that names the vendor", [](BlockFacts& f) { f.model = "SEAGATE ST1"; },
         "HDD|SEAGATE ST1|1024"},
        {"the whole ATA model",
         [](BlockFacts& f) {
             f.vendor = "ATA";
             f.model = "Samsung SSD 860";
             f.fullAtaModel = "Samsung SSD 860 EVO 500GB";
         },
         "HDD|Samsung SSD 860 EVO 500GB|1024"},
        {"no model: the vendor", [](BlockFacts& f) { f.model = ""; }, "HDD|SEAGATE|1024"},
        {"no model, no vendor: the kernel's name",
         [](BlockFacts& f) {
             f.model = "";
             f.vendor = "";
         },
         "HDD|sdq|1024"},
        {"a model of an emulated disk", [](BlockFacts& f) { f.model = "QEMU HARDDISK"; },
         "Unspecified|SEAGATE QEMU HARDDISK|1024"},
        {"a vendor of an emulated disk", [](BlockFacts& f) { f.vendor = "Msft"; },
         "Unspecified|Msft ST1200MM0009|1024"},
        {"a RAID controller's volume", [](BlockFacts& f) { f.hostDriver = "smartpqi"; },
         "Unspecified|SEAGATE ST1200MM0009|1024"},
        {"optical", [](BlockFacts& f) { f.scsiType = "5"; }, ""},
        {"hidden", [](BlockFacts& f) { f.hidden = true; }, ""},
        {"no medium", [](BlockFacts& f) { f.sectors = 0; }, ""},
        {"no size", [](BlockFacts& f) { f.sectors.reset(); }, ""},
        {"the largest size", [](BlockFacts& f) { f.sectors = (1ULL << 55) - 1; },
         "HDD|SEAGATE ST1200MM0009|18446744073709551104"},
        {"a size past 64 bits of bytes", [](BlockFacts& f) { f.sectors = 1ULL << 55; }, ""},
        {"a floppy's name", [](BlockFacts& f) { f.name = "fd0"; }, ""},
        {"a name with a control character", [](BlockFacts& f) { f.name = "sd\x1b"; }, ""},
        {"an eMMC boot area", [](BlockFacts& f) { f.name = "mmcblk0boot1"; }, ""},
        {"a virtual device",
         [](BlockFacts& f) {
             f.devicePath = "sys/devices/virtual/block/sdq";
             f.deviceLink = "";
         },
         ""},
        {"a block folder that is no link",
         [](BlockFacts& f) {
             f.devicePath = "sys/block/sdq";
             f.deviceLink = "";
         },
         "HDD|SEAGATE ST1200MM0009|1024"},
        {"an NVMe namespace under its subsystem",
         [](BlockFacts& f) {
             f.name = "nvme0n1";
             f.devicePath = "sys/devices/virtual/nvme-subsystem/nvme-subsys0/nvme0n1";
             f.deviceLink = "sys/devices/virtual/nvme-subsystem/nvme-subsys0";
             f.vendor = "";
             f.hostDriver = "";
         },
         "SSD|ST1200MM0009|1024"},
        {"a virtio disk",
         [](BlockFacts& f) {
             place(f, "vda", "pci0000:00/0000:00:02.0/virtio1");
             f.vendor = "0x1af4";
             f.model = "";
         },
         "Unspecified|VirtIO Block Device|1024"},
        {"a Xen disk",
         [](BlockFacts& f) {
             place(f, "xvda", "vbd-51712");
             f.vendor = "";
             f.model = "";
         },
         "Unspecified|Xen Virtual Block Device|1024"},
        {"a USB drive",
         [](BlockFacts& f) {
             place(f, "sdq", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0");
             f.rotational = "0";
         },
         "Unspecified|SEAGATE ST1200MM0009|1024"},
    };
    for (const auto& row : rows) {
        BlockFacts facts = scsiFacts("sdq");
        row.change(facts);
        const std::optional<PhysicalDisk> disk = physicalDisk(facts);
        EXPECT_EQ(disk ? disk->mediaType + "|" + disk->friendlyName + "|" +
                             std::to_string(disk->size)
                       : "",
                  row.listed)
            << row.what;
    }
}

// One row of the transport table each: the folders on the device path (or the device link's
// path) below sys/devices that name them, and folders that merely look alike.
TEST(DiskRules, TransportsByTheFoldersOnTheDevicePath) {
    const struct {
        const char* path;
        std::optional<Bus> bus;
    } rows[] = {
        {"pci0000:00/0000:00:02.0/virtio1/block/vda", Bus::virtio},
        {"vbd-51712/block/xvda", Bus::xen},
        {"LNXSYSTM:00/LNXSYBUS:00/ACPI0004:00/VMBUS:00/f8b3781b/host0/target0:0:0/0:0:0:0/"
         "block/sda",
         Bus::vmbus},
        {"pci0000:00/vmbus_0_1/host2/target2:0:0/2:0:0:0/block/sdb", Bus::vmbus},
        {"pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", Bus::usb},
        {"platform/host9/session1/target9:0:0/9:0:0:0/block/sdf", Bus::iscsi},
        {"pci0000:00/0000:00:03.0/host10/rport-10:0-0/target10:0:0/10:0:0:1/block/sdg",
         Bus::fibreChannel},
        {"pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", std::nullopt},
        {"pci0000:00/usbx/session/block/sda", std::nullopt}, // no numbers after the names
    };
    for (const auto& row : rows) {
        BlockFacts facts;
        facts.name = "sda";
        facts.devicePath = std::string("sys/devices/") + row.path;
        EXPECT_EQ(busOf(facts), row.bus) << row.path;
        // The same folders on the device link's path, or anywhere but below sys/devices.
        std::swap(facts.devicePath, facts.deviceLink);
        EXPECT_EQ(busOf(facts), row.bus) << row.path;
        facts.deviceLink = std::string("sys/block/") + row.path;
        EXPECT_EQ(busOf(facts), std::nullopt) << row.path;
    }
}

TEST(DiskOrder, KernelNamesInTheirNaturalOrder) {
    std::vector<std::string> names = {"sdaa", "vda",     "sdb",      "nvme10n1", "sdz", "nvme2n1",
                                      "sda",  "nvme1n2", "nvme1n10", "mmcblk0",  "sdab"};
    std::sort(names.begin(), names.end(), naturalLess);
    EXPECT_EQ(names,
              (std::vector<std::string>{"mmcblk0", "nvme1n2", "nvme1n10", "nvme2n1", "nvme10n1",
                                        "sda", "sdb", "sdz", "sdaa", "sdab", "vda"}));
}

// One device of each kind the rules tell apart, under plain names so a failure shows which.
TEST(Disks, MediaTypesNamesAndWhatIsLeftOut) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    const std::string pci = "pci0000:00/0000:00:1f.0/";
    auto scsi = [&](const std::string& name, std::uint64_t sectors, const char* rotational,
                    const char* vendor, const char* model, const char* type = "0") {
        const std::string device = pci + "host/target/" + name;
        fixture::writeBlockDevice(r, {name, device + "/block/" + name, device, sectors, rotational,
                                      false, vendor, model, type});
    };
    scsi("sda", 2, "1", "ATA", "WDC WD10EZEX-08WN4A0"); // SATA: libata's vendor left out
    // A USB stick: Linux never asks it and leaves the rotational flag at 1. USB devices
    // are named as the kernel's USB core names them: root hub usbN, device N-port,
    // interface N-port:config.interface, then usb-storage's SCSI host.
    const std::string usb = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
    fixture::writeBlockDevice(
        r, {"sdb", usb + "/block/sdb", usb, 4, "1", false, "SanDisk", "Ultra", "0"});
    scsi("sdc", 6, "1", "VMware", "Virtual disk");      // emulated by a hypervisor
    scsi("sdd", 8, "1", "TOSHIBA", "TOSHIBA MG04ACA4"); // model already names the vendor
    scsi("sde", 10, "0", "", "");                       // nothing but the kernel's name
    scsi("sdg", 20, "", "", "Unknown");                 // no rotational flag at all
    scsi("sdf", 12, "1", "HL-DT-ST", "BD-RE", "5");     // optical, under a disk's name
    // An NVMe disk without multipath: under its controller, SSD whatever it says.
    const std::string nvme = pci + "0000:01:00.0/nvme/nvme0";
    fixture::writeBlockDevice(
        r, {"nvme0n1", nvme + "/nvme0n1", nvme, 14, "1", false, "", "WD_BLACK SN770 1TB", ""});
    // An eMMC chip: its name file, and its boot areas are parts of it.
    const std::string mmc = pci + "mmc_host/mmc0/mmc0:0001";
    fixture::writeBlockDevice(r, {"mmcblk0", mmc + "/block/mmcblk0", mmc, 16, "0"});
    fixture::writeFile(r, "sys/devices/" + mmc + "/name", "DA4064\n");
    fixture::writeBlockDevice(r,
                              {"mmcblk0boot0", mmc + "/block/mmcblk0/mmcblk0boot0", mmc, 8, "0"});
    // A Xen guest's disk, and a floppy drive.
    fixture::writeBlockDevice(r, {"xvda", "vbd-51712/block/xvda", "vbd-51712", 18, "0"});
    fixture::writeBlockDevice(
        r, {"fd0", "platform/floppy.0/block/fd0", "platform/floppy.0", 2880, "1"});
    fixture::writeBlockDevice(r, {"ram0", "virtual/block/ram0", "", 8192, "0"});
    fixture::writeBlockDevice(r, {"md127", "virtual/block/md127", "", 20, "0"});

    EXPECT_EQ(diskRows(r), (std::vector<std::string>{
                               "mmcblk0|SSD|DA4064|8192",
                               "nvme0n1|SSD|WD_BLACK SN770 1TB|7168",
                               "sda|HDD|WDC WD10EZEX-08WN4A0|1024",
                               "sdb|Unspecified|SanDisk Ultra|2048",
                               "sdc|Unspecified|VMware Virtual disk|3072",
                               "sdd|HDD|TOSHIBA MG04ACA4|4096",
                               "sde|SSD|sde|5120",
                               "sdg|Unspecified|Unknown|10240",
                               "xvda|Unspecified|Xen Virtual Block Device|9216",
                           }));
}

// Names: the kernel calls floppies fd0, fd1, ... and optical drives sr0, sr1, ...; other
// names that merely begin so are disks. A name with a control character is no kernel name.
TEST(Disks, KernelNamesOfFloppiesAndOpticalDrivesAndNamesNoKernelGives) {
    fixture::TempFolder root;
    const struct {
        const char* name;
        bool listed;
    } cases[] = {
        {"fd0", false},        {"fd12", false},    {"sr0", false},
        {"sr3", false},        {"srv_disk", true}, {"fdisk0", true},
        {"sr", true},          {"fd1a", true},     {"sdz\nSize : 99999999999999999", false},
        {"sdy\x1b[2J", false}, {"sdx\x7f", false}, {"sdw\t", false},
    };
    unsigned host = 0;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        writeScsiDisk(root.path(), c.name, host++, 2);
        if (c.listed) {
            expected.push_back(c.name);
        }
    }
    std::vector<std::string> listed;
    for (const PhysicalDisk& disk : readDisks(SourceFolder(root.path())).value()) {
        listed.push_back(disk.kernelName);
    }
    std::sort(expected.begin(), expected.end(), naturalLess);
    EXPECT_EQ(listed, expected);
}

// Bytes are the size attribute's 512-byte sectors; a count whose bytes pass 2^64 - 1 is no
// real disk and is left out rather than wrapped.
TEST(Disks, SizesThatNoSixtyFourBitsHoldAreLeftOut) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    writeScsiDisk(r, "sda", 0, (std::uint64_t{1} << 55) - 1); // 2^64 - 512 bytes: the largest
    writeScsiDisk(r, "sdb", 1, std::uint64_t{1} << 55);       // 2^64 bytes: wraps to 0
    writeScsiDisk(r, "sdc", 2, UINT64_MAX);
    writeScsiDisk(r, "sdd", 3, 0);
    fixture::writeFile(r, "sys/block/sdd/size", "18446744073709551616\n"); // past 64 bits
    EXPECT_EQ(diskRows(r), (std::vector<std::string>{
                               "sda|HDD|SEAGATE ST1200MM0009|18446744073709551104",
                           }));
}

// A USB drive, a hardware RAID controller's volume and a storage array's LUN over iSCSI or
// Fibre Channel: the rotational flag is no drive's answer there, so the type is "Unspecified", as
// Windows lists such disks. A SCSI host's driver name is in hostN/scsi_host/hostN/proc_name, as the
// SCSI layer lays it out.
TEST(Disks, UsbRaidControllerAndNetworkDisksAreUnspecified) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    // A USB-attached SSD through UAS, on a hub port (the kernel's USB names: usbN root hub,
    // N-port.port device, N-port.port:config.interface).
    const std::string uas =
        "pci0000:00/0000:00:14.0/usb4/4-2/4-2.1/4-2.1:1.0/host7/target7:0:0/7:0:0:0";
    fixture::writeBlockDevice(
        r, {"sde", uas + "/block/sde", uas, 8, "0", false, "Samsung", "Portable SSD T5", "0"});
    const struct {
        const char* name;
        const char* driver;
        const char* rotational;
        const char* expected;
    } hosts[] = {
        {"sda", "megaraid_sas", "1", "sda|Unspecified|SEAGATE ST1200MM0009|1024"},
        {"sdb", "hpsa", "0", "sdb|Unspecified|SEAGATE ST1200MM0009|1024"},
        {"sdc", "mpt3sas", "1", "sdc|HDD|SEAGATE ST1200MM0009|1024"}, // an HBA: the drive's own
        {"sdd", "aacraid", "0", "sdd|Unspecified|SEAGATE ST1200MM0009|1024"},
    };
    std::vector<std::string> expected;
    unsigned host = 0;
    for (const auto& h : hosts) {
        writeScsiDisk(r, h.name, host, 2, h.rotational);
        const std::string name = "host" + std::to_string(host++);
        std::string path = "sys/devices/pci0000:00/0000:00:1c.0/0000:02:00.0/";
        path += name;
        path += "/scsi_host/";
        path += name;
        path += "/proc_name";
        fixture::writeFile(r, path, std::string(h.driver) + "\n");
        expected.push_back(h.expected);
    }
    // A LUN of an iSCSI session (the software initiator's host under platform), and one
    // behind a Fibre Channel remote port, as the SCSI transport classes name them.
    const std::string iscsi = "platform/host9/session1/target9:0:0/9:0:0:0";
    fixture::writeBlockDevice(
        r, {"sdf", iscsi + "/block/sdf", iscsi, 2, "1", false, "LIO-ORG", "disk01", "0"});
    const std::string fc = "pci0000:00/0000:00:03.0/0000:05:00.0/host10/rport-10:0-0/target10:0:0/"
                           "10:0:0:1";
    fixture::writeBlockDevice(
        r, {"sdg", fc + "/block/sdg", fc, 2, "0", false, "NETAPP", "LUN C-Mode", "0"});
    expected.push_back("sde|Unspecified|Samsung Portable SSD T5|4096");
    expected.push_back("sdf|Unspecified|LIO-ORG disk01|1024");
    expected.push_back("sdg|Unspecified|NETAPP LUN C-Mode|1024");
    EXPECT_EQ(diskRows(r), expected);
}

// IDENTIFY DEVICE data as the ATA command set lays it out: 256 words, the model number in
// words 27 to 46, two characters a word with the first in the high byte, padded with spaces.
std::vector<std::uint16_t> identifyData(std::string_view model) {
    std::vector<std::uint16_t> words(256, 0);
    words[0] = 0x0040; // an ATA device
    std::string field(model);
    field.resize(40, ' ');
    for (std::size_t i = 0; i < 20; ++i) {
        words[27 + i] = static_cast<std::uint16_t>(static_cast<unsigned char>(field[2 * i]) << 8 |
                                                   static_cast<unsigned char>(field[2 * i + 1]));
    }
    return words;
}

// The ATA Information VPD page (89h) as SAT defines it, raw as the SCSI layer's vpd_pg89
// gives it: page code, length 238h, SAT vendor, product and revision, the device signature
// (a Register D2H FIS), the IDENTIFY command code, then the IDENTIFY data, each word low
// byte first.
std::string ataInformationPage(std::string_view model) {
    std::string page(572, '\0');
    page[1] = static_cast<char>(0x89);
    page[2] = 0x02;
    page[3] = 0x38;
    page.replace(8, 8, "linux   ");
    page.replace(16, 16, "libata          ");
    page.replace(32, 4, "1.00");
    page[36] = 0x34;
    page[56] = static_cast<char>(0xEC);
    const std::vector<std::uint16_t> words = identifyData(model);
    for (std::size_t i = 0; i < words.size(); ++i) {
        page[60 + 2 * i] = static_cast<char>(words[i] & 0xFF);
        page[61 + 2 * i] = static_cast<char>(words[i] >> 8);
    }
    return page;
}

// libata's id attribute (Documentation/ABI/testing/sysfs-ata): the words in four lower-case
// hex digits, eight to a line.
std::string identifyWords(std::string_view model) {
    std::string text;
    const std::vector<std::uint16_t> words = identifyData(model);
    for (std::size_t i = 0; i < words.size(); ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "%04x%c", words[i], (i + 1) % 8 == 0 ? '\n' : ' ');
        text += word;
    }
    return text;
}

// A SATA disk on AHCI port ataN as libata lays it out: the SCSI device N-1:C:T:0 under
// ataN/host, vendor "ATA" and the first 16 characters of the model padded to 16 (its emulated
// INQUIRY), and the ATA device under ataN/link... (sysfs-ata: devX[.Y].Z).
struct SataDisk {
    std::string name;
    unsigned port;
    unsigned channel; // a port multiplier's port, else 0
    unsigned target;
    std::string model;
};
std::string writeSataDisk(const std::string& root, const SataDisk& disk) {
    const std::string host = std::to_string(disk.port - 1);
    const std::string address =
        host + ":" + std::to_string(disk.channel) + ":" + std::to_string(disk.target) + ":0";
    const std::string port = "pci0000:00/0000:00:17.0/ata" + std::to_string(disk.port);
    const std::string device = port + "/host" + host + "/target" + host + ":" +
                               std::to_string(disk.channel) + ":" + std::to_string(disk.target) +
                               "/" + address;
    std::string shortModel = disk.model.substr(0, 16);
    fixture::writeBlockDevice(
        root, {disk.name, device + "/block/" + disk.name, device, 2, "0", false, "ATA", "", "0"});
    shortModel.resize(16, ' ');
    fixture::writeFile(root, "sys/devices/" + device + "/model", shortModel + "\n");
    return "sys/devices/" + device;
}

TEST(AtaModel, FullModelFromIdentifyDataWhereEveryUserMayReadIt) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    const std::string samsung = "Samsung SSD 860 EVO 500GB";
    // Linux 5.5 on: the VPD page.
    std::string sda = writeSataDisk(r, {"sda", 1, 0, 0, samsung});
    fixture::writeFile(r, sda + "/vpd_pg89", ataInformationPage(samsung));
    // Older kernels: libata's id, without and behind a port multiplier (port 3 of it).
    writeSataDisk(r, {"sdb", 2, 0, 0, "WDC WD40EFRX-68N32N0"});
    fixture::writeFile(r,
                       "sys/devices/pci0000:00/0000:00:17.0/ata2/link2/dev2.0/ata_device/"
                       "dev2.0/id",
                       identifyWords("WDC WD40EFRX-68N32N0"));
    writeSataDisk(r, {"sdc", 3, 3, 0, "ST8000VN004-2M2101"});
    fixture::writeFile(r,
                       "sys/devices/pci0000:00/0000:00:17.0/ata3/link3.3/dev3.3.0/ata_device/"
                       "dev3.3.0/id",
                       identifyWords("ST8000VN004-2M2101"));
    // A page of another drive, a model field with a control character, a page cut short, and
    // a FIFO in the page's place: device/model's 16 characters.
    std::string sdd = writeSataDisk(r, {"sdd", 4, 0, 0, samsung});
    fixture::writeFile(r, sdd + "/vpd_pg89", ataInformationPage("Crucial MX500 1TB"));
    std::string sde = writeSataDisk(r, {"sde", 5, 0, 0, samsung});
    fixture::writeFile(r, sde + "/vpd_pg89", ataInformationPage("Samsung SSD 860 \x1b[2J"));
    std::string sdf = writeSataDisk(r, {"sdf", 6, 0, 0, samsung});
    fixture::writeFile(r, sdf + "/vpd_pg89", ataInformationPage(samsung).substr(0, 150));
    std::string sdg = writeSataDisk(r, {"sdg", 7, 0, 0, samsung});
    ASSERT_EQ(::mkfifo((r + sdg + "/vpd_pg89").c_str(), 0644), 0);

    EXPECT_EQ(diskRows(r), (std::vector<std::string>{
                               "sda|SSD|Samsung SSD 860 EVO 500GB|1024",
                               "sdb|SSD|WDC WD40EFRX-68N32N0|1024",
                               "sdc|SSD|ST8000VN004-2M2101|1024",
                               "sdd|SSD|Samsung SSD 860|1024",
                               "sde|SSD|Samsung SSD 860|1024",
                               "sdf|SSD|Samsung SSD 860|1024",
                               "sdg|SSD|Samsung SSD 860|1024",
                           }));
}

TEST(AtaModel, DecodersTakeOnlyTheModelField) {
    const std::string page = ataInformationPage("  INTEL SSDSC2KB480G8  ");
    EXPECT_EQ(modelFromAtaInformationPage(page), "INTEL SSDSC2KB480G8");
    std::string otherPage = page;
    otherPage[1] = static_cast<char>(0x83);
    EXPECT_EQ(modelFromAtaInformationPage(otherPage), "");
    EXPECT_EQ(modelFromIdentifyWords(identifyWords("INTEL SSDSC2KB480G8")), "INTEL SSDSC2KB480G8");
    std::string words = identifyWords("INTEL SSDSC2KB480G8");
    EXPECT_EQ(modelFromIdentifyWords(words.substr(0, std::size_t{46} * 5)),
              ""); // ends before word 46
    words[std::size_t{5} * 30] = 'x';
    EXPECT_EQ(modelFromIdentifyWords(words), "");
}

TEST(Disks, NoBlockFolderIsAnError) {
    fixture::TempFolder root;
    EXPECT_FALSE(readDisks(SourceFolder(root.path())).ok());
    fixture::writeFile(root.path(), "sys/block/.keep", "");
    const Result<std::vector<PhysicalDisk>> empty = readDisks(SourceFolder(root.path()));
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_TRUE(empty->empty());
}

} // namespace
} // namespace hwsummary::standin
