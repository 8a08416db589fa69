// A dialog template is a header followed by one record per control, each
// record aligned to four bytes from the template's start. Names (menu, class,
// title, font) are either absent (one zero word), an ordinal (0xFFFF and a
// word) or a zero-terminated string of 16-bit characters. Every read below is
// checked against the end of the data.
#include "wizard/dialog_template.h"

#include <cstring>

namespace {

constexpr uint16_t kExtendedSignature = 0xFFFF;
constexpr uint32_t kSetFont = 0x40; // DS_SETFONT, also part of DS_SHELLFONT

struct Reader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
    bool ok = true;

    template <typename T> T Read() {
        T value{};
        if (!ok || size - at < sizeof value) {
            ok = false;
            return value;
        }
        std::memcpy(&value, data + at, sizeof value);
        at += sizeof value;
        return value;
    }
    void Skip(size_t n) {
        if (!ok || size - at < n) {
            ok = false;
            return;
        }
        at += n;
    }
    void SkipString() {
        while (ok && Read<uint16_t>() != 0) {
        }
    }
    void SkipNameOrOrdinal() {
        const uint16_t first = Read<uint16_t>();
        if (first == 0) return;
        if (first == 0xFFFF) {
            Read<uint16_t>();
            return;
        }
        SkipString();
    }
    void AlignToDword() {
        const size_t aligned = (at + 3) & ~static_cast<size_t>(3);
        if (aligned > size) {
            ok = false;
            return;
        }
        at = aligned;
    }
};

} // namespace

bool ReadDialogTemplateControls(const unsigned char* data, size_t size,
                                std::vector<DialogTemplateControl>& controls) {
    controls.clear();
    if (data == nullptr) return false;
    Reader r{data, size};
    const bool extended =
        size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
    uint32_t style;
    if (extended) {
        r.Skip(4);          // version and signature
        r.Read<uint32_t>(); // help ID
        r.Read<uint32_t>(); // extended style
        style = r.Read<uint32_t>();
    } else {
        style = r.Read<uint32_t>();
        r.Read<uint32_t>(); // extended style
    }
    const uint16_t count = r.Read<uint16_t>();
    r.Skip(4 * sizeof(int16_t)); // x, y, cx, cy
    r.SkipNameOrOrdinal();       // menu
    r.SkipNameOrOrdinal();       // class
    r.SkipString();              // title
    if (style & kSetFont) {
        r.Read<uint16_t>();      // point size
        if (extended) r.Skip(4); // weight, italic, character set
        r.SkipString();          // typeface
    }

    std::vector<DialogTemplateControl> found;
    for (uint16_t i = 0; i < count && r.ok; ++i) {
        r.AlignToDword();
        DialogTemplateControl c{};
        if (extended) {
            r.Read<uint32_t>(); // help ID
            c.exStyle = r.Read<uint32_t>();
            c.style = r.Read<uint32_t>();
        } else {
            c.style = r.Read<uint32_t>();
            c.exStyle = r.Read<uint32_t>();
        }
        c.x = r.Read<int16_t>();
        c.y = r.Read<int16_t>();
        c.width = r.Read<int16_t>();
        c.height = r.Read<int16_t>();
        c.id = extended ? static_cast<int>(r.Read<uint32_t>()) : r.Read<uint16_t>();
        r.SkipNameOrOrdinal();      // class
        r.SkipNameOrOrdinal();      // title
        r.Skip(r.Read<uint16_t>()); // creation data
        found.push_back(c);
    }
    if (!r.ok) return false;
    controls.swap(found);
    return true;
}
