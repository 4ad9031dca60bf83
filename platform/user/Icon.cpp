// LoadIcon from the module's resources, DrawIcon and GetSystemMetrics; the
// icon's images are decoded by the layer's picture decoder when first drawn.
#include "platform/user/Icon.h"

#include "platform/ole/PictureDecoder.h"
#include "platform/resources/ModuleResources.h"
#include "platform/user/WindowObjects.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace {
// The size the system draws icons at.
constexpr int kIconSize = 32;

using orvane::resources::ResourceName;

// Icons loaded from the module, shared by everyone who loads the same one.
std::map<ResourceName, std::unique_ptr<HICON__>>& LoadedIcons() {
    static std::map<ResourceName, std::unique_ptr<HICON__>> icons;
    return icons;
}
}  // namespace

HICON WINAPI LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (hInstance != orvane::resources::ModuleInstance() || lpIconName == nullptr) return nullptr;
    ResourceName name;
    if (IS_INTRESOURCE(lpIconName))
        name.number = static_cast<int>(reinterpret_cast<std::uintptr_t>(lpIconName));
    else
        name.text = lpIconName;
    auto& loaded = LoadedIcons();
    const auto known = loaded.find(name);
    if (known != loaded.end()) return known->second.get();

    const orvane::resources::ResourceScript* script = orvane::resources::ModuleScript();
    if (script == nullptr) return nullptr;
    const auto file = script->icons.find(name);
    if (file == script->icons.end()) return nullptr;
    std::optional<std::vector<unsigned char>> bytes = orvane::resources::ModuleFile(file->second);
    if (!bytes) return nullptr;
    auto icon = std::make_unique<HICON__>();
    icon->file = std::move(*bytes);
    HICON handle = icon.get();
    loaded.emplace(name, std::move(icon));
    return handle;
}

namespace orvane::user {

namespace {
// Every image of an icon file, in the file's order. The decoder OleLoadPicture
// uses reads an icon file's first image, so the file goes to it once per
// image, with that image's directory entry put first; an image it refuses is
// left out.
std::vector<Drawing> DecodeIconImages(const std::vector<unsigned char>& file) {
    constexpr std::size_t kHeader = 6;
    constexpr std::size_t kEntry = 16;
    std::vector<Drawing> images;
    const std::size_t count = file.size() < kHeader ? 0 : file[4] | file[5] << 8;
    for (std::size_t i = 0; i < count && kHeader + kEntry * (i + 1) <= file.size(); ++i) {
        std::vector<unsigned char> firstIsThis(file);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(kHeader + kEntry * i), kEntry,
                    firstIsThis.begin() + kHeader);
        HRESULT result = 0;
        const std::unique_ptr<DecodedPicture> picture = DecodePicture(firstIsThis.data(), firstIsThis.size(), &result);
        if (!picture) continue;
        Drawing drawing(picture->Width(), picture->Height());
        for (int y = 0; y < drawing.height; ++y) std::copy_n(picture->Row(y), drawing.width, &drawing.At(0, y));
        images.push_back(std::move(drawing));
    }
    return images;
}
}  // namespace

const std::vector<Drawing>& IconImages(HICON icon) {
    if (!icon->decoded) {
        icon->decoded = true;
        icon->images = DecodeIconImages(icon->file);
    }
    return icon->images;
}

const Drawing* IconImage(HICON icon, int width, int height) {
    const Drawing* best = nullptr;
    int bestDistance = 0;
    for (const Drawing& image : IconImages(icon)) {
        const int distance = std::abs(image.width - width) + std::abs(image.height - height);
        // Later images of the same size in our icons have more colours.
        if (best == nullptr || distance <= bestDistance) {
            best = &image;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace orvane::user

BOOL WINAPI DrawIcon(HDC hDC, int x, int y, HICON hIcon) {
    if (hDC == nullptr || hIcon == nullptr) return FALSE;
    const int size = GetSystemMetrics(SM_CXICON);
    const orvane::user::Drawing* image = orvane::user::IconImage(hIcon, size, GetSystemMetrics(SM_CYICON));
    orvane::user::Surface target(hDC);
    if (image == nullptr || !target.Valid()) return FALSE;
    for (int row = 0; row < GetSystemMetrics(SM_CYICON); ++row) {
        for (int column = 0; column < size; ++column) {
            const int tx = x + column;
            const int ty = y + row;
            if (tx < 0 || ty < 0 || tx >= target.Width() || ty >= target.Height()) continue;
            const std::uint32_t source = image->At(column * image->width / size, row * image->height / size);
            target.Blend(tx, ty, source);
        }
    }
    return TRUE;
}

int WINAPI GetSystemMetrics(int nIndex) {
    switch (nIndex) {
        case SM_CXICON:
        case SM_CYICON: return kIconSize;
        default: return 0;
    }
}
