// The module's resources as built into the program under ":/module/": the
// resource script (the one .rc there) and the files it names.
#include "platform/resources/ModuleResources.h"

#include "platform/user/Icon.h"

#include <QDir>
#include <QFile>

#include <cstdio>

struct HINSTANCE__ {};

namespace orvane::resources {
namespace {
const char kFolder[] = ":/module/";

std::optional<std::string> ReadText(const std::string& name) {
    QFile file(QString::fromUtf8(kFolder) + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<ResourceScript> ReadModuleScript() {
    const QStringList scripts = QDir(QString::fromUtf8(kFolder)).entryList({QStringLiteral("*.rc")}, QDir::Files);
    if (scripts.isEmpty()) return std::nullopt;
    const std::optional<std::string> text = ReadText(scripts.first().toStdString());
    if (!text) return std::nullopt;
    std::string error;
    std::optional<ResourceScript> script = ParseResourceScript(*text, ReadText, &error);
    // A script that does not read is a fault of the build, not of the person
    // using the program: say so where a developer will look.
    if (!script) std::fprintf(stderr, "%s: %s\n", scripts.first().toUtf8().constData(), error.c_str());
    return script;
}
}  // namespace

HINSTANCE ModuleInstance() {
    static HINSTANCE__ instance;
    return &instance;
}

const ResourceScript* ModuleScript() {
    static const std::optional<ResourceScript> script = ReadModuleScript();
    return script ? &*script : nullptr;
}

std::optional<std::vector<unsigned char>> ModuleFile(const std::string& name) {
    const std::optional<std::string> text = ReadText(name);
    if (!text) return std::nullopt;
    return std::vector<unsigned char>(text->begin(), text->end());
}

const DialogTemplate* FindDialogTemplate(LPCSTR name) {
    const ResourceScript* script = ModuleScript();
    if (script == nullptr || name == nullptr) return nullptr;
    ResourceName key;
    if (IS_INTRESOURCE(name))
        key.number = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    else
        key.text = name;
    const auto found = script->dialogs.find(key);
    return found != script->dialogs.end() ? &found->second : nullptr;
}

}  // namespace orvane::resources
