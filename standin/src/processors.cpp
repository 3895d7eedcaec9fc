#include "processors.h"

#include "cpu_names.h"
#include "sources.h"

namespace hwsummary::standin {

ProcessorsResult readProcessors(const std::string& root) {
    ProcessorsResult result;
    const std::string cpuFolder = root + "sys/devices/system/cpu/";
    const OnlineCpus online = readOnlineCpus(cpuFolder);
    if (!online.error.empty()) {
        result.error = online.error;
        return result;
    }
    std::vector<PackageCpus> packages =
        foldIntoPackages(cpuFolder, online.cpus, firmwareHasNoPackages(root));
    std::vector<std::string> names = packageNames(root, packages);
    for (std::size_t i = 0; i < packages.size(); ++i) {
        Processor processor;
        processor.name = std::move(names[i]);
        processor.cores = packages[i].cores;
        processor.logical = static_cast<unsigned>(packages[i].cpus.size());
        processor.cpus = std::move(packages[i].cpus);
        result.processors.push_back(std::move(processor));
    }
    return result;
}

std::string processorListing(const std::vector<Processor>& processors) {
    std::vector<ListObject> objects;
    for (const Processor& processor : processors) {
        objects.push_back({{"Name", processor.name},
                           {"NumberOfCores", std::to_string(processor.cores)},
                           {"NumberOfLogicalProcessors", std::to_string(processor.logical)}});
    }
    return formatList(objects);
}

} // namespace hwsummary::standin
