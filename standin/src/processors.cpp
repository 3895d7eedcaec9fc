#include "processors.h"

#include "cpu_names.h"
#include "listing.h"
#include "source_folder.h"

namespace hwsummary::standin {

Result<std::vector<Processor>> readProcessors(const SourceFolder& rootFolder) {
    const SourceFolder cpuFolder(rootFolder, "sys/devices/system/cpu/");
    Result<std::vector<unsigned>> online = readOnlineCpus(cpuFolder);
    if (!online) {
        return fail(online.error());
    }
    std::vector<PackageCpus> packages =
        foldIntoPackages(cpuFolder, *online, firmwareHasNoPackages(rootFolder));
    std::vector<std::string> names = packageNames(rootFolder, packages);
    std::vector<Processor> processors;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        Processor processor;
        processor.name = std::move(names[i]);
        processor.cores = packages[i].cores;
        processor.logical = static_cast<unsigned>(packages[i].cpus.size());
        processor.cpus = std::move(packages[i].cpus);
        processors.push_back(std::move(processor));
    }
    return processors;
}

std::string processorListing(const std::vector<Processor>& processors) {
    std::vector<ListObject> objects;
    objects.reserve(processors.size());
    for (const Processor& processor : processors) {
        objects.push_back({{"Name", processor.name},
                           {"NumberOfCores", std::to_string(processor.cores)},
                           {"NumberOfLogicalProcessors", std::to_string(processor.logical)}});
    }
    return formatList(objects);
}

} // namespace hwsummary::standin
