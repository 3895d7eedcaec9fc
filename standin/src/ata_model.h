// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The full model of an ATA drive from its IDENTIFY DEVICE data. The SCSI model the kernel
// shows for a SATA disk (device/model) is the 16-character product field of an emulated
// INQUIRY; the drive's own model field holds 40.
#pragma once

#include <string>
#include <string_view>

#include "source_folder.h"

namespace hwsummary::standin {

// The model of the drive behind the SCSI device folder `scsiDevice` (read through `sources`) (what
// /sys/block/X/device resolves to), from the first of these that every user may read (both are mode
// 0444):
// - the ATA Information VPD page the SCSI layer keeps (scsiDevice/vpd_pg89, Linux 5.5 on),
//   which libata and SCSI-to-ATA bridges give;
// - libata's copy of the IDENTIFY data (ataN/linkN[.P]/devN[.P].D/ata_device/.../id).
// Only a model that begins with `shortModel`, the text of device/model, is taken, so data of
// another drive never renames a disk. "" when there is none.
std::string fullAtaModel(const SourceFolder& sources, const std::string& scsiDevice,
                         std::string_view shortModel);

// The model field (words 27 to 46) of IDENTIFY data, trimmed, from an ATA Information VPD
// page as SAT lays it out (the 512 bytes of IDENTIFY data from byte 60 on, each word low
// byte first). "" when the page is not one, or the field holds anything but printable ASCII.
std::string modelFromAtaInformationPage(std::string_view page);

// The same field from libata's id attribute: the 256 IDENTIFY words as four hex digits
// each, eight to a line.
std::string modelFromIdentifyWords(std::string_view text);

} // namespace hwsummary::standin
