// Physical disks: which block devices count, their media types and friendly names.
#include <gtest/gtest.h>

#include <algorithm>

#include "disks.h"
#include "fixture_tree.h"

namespace hwsummary::standin {
namespace {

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
    scsi("sdb", 4, "1", "SanDisk", "Ultra");            // USB: vendor and model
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

    const DisksResult result = readDisks(r);
    ASSERT_EQ(result.error, "");
    std::vector<std::string> got;
    for (const PhysicalDisk& disk : result.disks) {
        got.push_back(disk.kernelName + "|" + disk.mediaType + "|" + disk.friendlyName + "|" +
                      std::to_string(disk.size));
    }
    EXPECT_EQ(got, (std::vector<std::string>{
                       "mmcblk0|SSD|DA4064|8192",
                       "nvme0n1|SSD|WD_BLACK SN770 1TB|7168",
                       "sda|HDD|WDC WD10EZEX-08WN4A0|1024",
                       "sdb|HDD|SanDisk Ultra|2048",
                       "sdc|Unspecified|VMware Virtual disk|3072",
                       "sdd|HDD|TOSHIBA MG04ACA4|4096",
                       "sde|SSD|sde|5120",
                       "sdg|Unspecified|Unknown|10240",
                       "xvda|Unspecified|Xen Virtual Block Device|9216",
                   }));
}

TEST(Disks, NoBlockFolderIsAnError) {
    fixture::TempFolder root;
    EXPECT_NE(readDisks(root.path()).error, "");
    fixture::writeFile(root.path(), "sys/block/.keep", "");
    const DisksResult empty = readDisks(root.path());
    EXPECT_EQ(empty.error, "");
    EXPECT_TRUE(empty.disks.empty());
}

} // namespace
} // namespace hwsummary::standin
