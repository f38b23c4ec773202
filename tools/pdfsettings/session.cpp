#include "session.h"

#include "host_values.h"
#include "output.h"

namespace pdfsettings_tool {

const Component& Session::Started() {
    if (!component_) {
        auto component = std::make_unique<Component>(libraryOption_);
        component->Start();
        component_ = std::move(component);
    }
    return *component_;
}

HostRef Session::Open(const std::string& file, const std::string& schema) {
    if (file == "-") {
        if (!standardInput_) standardInput_ = ReadStandardInput();
        return Calls().FromText(*standardInput_, schema);
    }
    return Calls().FromFile(file, schema);
}

SchemaInfo Session::Schema() {
    const Component& component = Started();
    return SchemaInfo(ReadNotation(component.StandardSchema()),
                      ReadNotation(component.DefaultSettings()));
}

}  // namespace pdfsettings_tool
