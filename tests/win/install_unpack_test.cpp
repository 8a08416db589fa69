// Payload unpacking under Wine: the checks in their order, the temporary file
// and its fallback name, and that no temporary file outlives a call. Damaged
// payloads come from a copy of this test program whose payload resource has
// been replaced.
#include "payload/unpack_payload_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/product_definition.h"
#include "install_test_support.h"
#include "payload/crc32.h"
#include "shell/app_state_win.h"

using namespace install_test;
using test_files::TempFolder;

namespace {

using Lines = std::vector<std::string>;

// The system keeps only the first three characters of the prefix.
std::string TempNamePrefix() { return TempFolder() + std::string(kProduct.TempFilePrefix, 3); }

// Entries already lying in the temporary folder are counted too, so the tests compare a count
// taken before a call with one taken after it instead of expecting zero.
int CountTempFiles() {
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((TempNamePrefix() + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    // FindFirstFileA has already delivered the first match, so it is counted before the next one
    // is asked for.
    do
        ++count;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

// Compared character for character with the message box and the wizard's line, so the blank before
// the final period matters as well.
std::string DamagedText() {
    return std::string("There has been an internal error: this archive in installer has been "
                       "damaged or tampered with. Please download a new copy of the installer "
                       "from ") +
           kProduct.HomePageAddress + " .";
}

// Sets an environment variable for the length of a test.
struct ScopedVariable {
    std::string name;
    std::string kept;
    bool existed;
    ScopedVariable(const char* n, const char* value) : name(n) {
        char buffer[MAX_PATH] = "";
        existed = GetEnvironmentVariableA(n, buffer, MAX_PATH) > 0;
        kept = buffer;
        SetEnvironmentVariableA(n, value);
    }
    // A null value deletes the variable. One that was absent before is thus absent again, not left
    // behind with the test's value.
    ~ScopedVariable() { SetEnvironmentVariableA(name.c_str(), existed ? kept.c_str() : nullptr); }
};

// The payload resource of this program.
std::string OwnPayload() {
    // A null module means the running program's own file, whatever g_instance is set to at the
    // time.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kProduct.PayloadResource), RT_RCDATA);
    if (found == nullptr) return "";
    HGLOBAL loaded = LoadResource(nullptr, found);
    // The size is passed along because the payload is binary and may hold zero bytes. The string
    // is a copy of its own, which the tests can change although the resource itself is read-only.
    return std::string(static_cast<const char*>(LockResource(loaded)),
                       SizeofResource(nullptr, found));
}

// EnumResourceLanguagesA hands its last argument through unchanged; here it is the address of the
// caller's WORD. Returning FALSE ends the enumeration after the first language.
BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR result) {
    *reinterpret_cast<WORD*>(result) = language;
    return FALSE;
}

// A data-file copy of this program carrying the given payload instead of its own.
struct PayloadModule {
    // Stays null when a step of the constructor fails and returns early, so a test must check it
    // before using the copy.
    HMODULE module = nullptr;
    std::string path;
    PayloadModule(const ScratchFolder& folder, const std::string& payload) {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        path = folder.path + "copy.exe";
        if (!CopyFileA(self, path.c_str(), FALSE)) return;
        // A resource is identified by type, name and language together. The update has to use the
        // language the payload already has; under another one the new payload would be added
        // beside the old instead of replacing it. Neutral remains if the enumeration finds
        // nothing.
        WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
        EnumResourceLanguagesA(nullptr, RT_RCDATA, MAKEINTRESOURCEA(kProduct.PayloadResource),
                               FirstLanguage, reinterpret_cast<LONG_PTR>(&language));
        HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
        if (update == nullptr) return;
        UpdateResourceA(update, RT_RCDATA, MAKEINTRESOURCEA(kProduct.PayloadResource), language,
                        const_cast<char*>(payload.data()), static_cast<DWORD>(payload.size()));
        // FALSE writes the collected changes into the file. This has to be finished before the
        // file is loaded below, or the copy would still show the old payload.
        if (!EndUpdateResourceA(update, FALSE)) return;
        // As a data file the copy is only mapped for its resources; none of its code runs.
        module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    ~PayloadModule() {
        if (module != nullptr) FreeLibrary(module);
    }
};

// Reads a little-endian number of up to four bytes, starting with the highest: 50 4B 05 06 gives
// 0x06054B50. The cast keeps bytes from 0x80 up from being sign-extended into the higher bits. The
// caller makes sure that at + bytes lies within the string.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(b[at + i]);
    return value;
}

// Where the data of the archive's first non-empty stored member begins, and
// its name; npos when there is none.
size_t FirstStoredMemberData(const std::string& zip, std::string& name) {
    const uint32_t kEndSignature = 0x06054b50;
    // The end record is 22 bytes long without its comment, so this is the last place it can start.
    // A comment of n bytes moves it n bytes forward, hence the search backwards. The archive must
    // have at least 22 bytes.
    size_t end = zip.size() - 22;
    while (end > 0 && Le(zip, end, 4) != kEndSignature)
        --end;
    size_t central = Le(zip, end + 16, 4);
    for (uint32_t i = 0, count = Le(zip, end + 10, 2); i < count; ++i) {
        const uint32_t nameLength = Le(zip, central + 28, 2);
        // Method 0 is stored, and the compressed size must not be zero. In a stored member a
        // changed byte goes straight into the output, so only the CRC-32 can notice it, whereas in
        // a deflated one it could upset the decoding itself.
        if (Le(zip, central + 10, 2) == 0 && Le(zip, central + 20, 4) > 0) {
            name = zip.substr(central + 46, nameLength);
            const size_t local = Le(zip, central + 42, 4);
            // The lengths of the name and the extra field are read again from the local header,
            // since its extra field may differ from the one in the central directory.
            return local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        }
        // The next central entry follows 46 fixed bytes, the name, the extra field and the
        // member's comment.
        central += 46 + nameLength + Le(zip, central + 30, 2) + Le(zip, central + 32, 2);
    }
    return std::string::npos;
}

// The CRC-32 register over four bytes, started from 0 and not inverted: the
// change of a message's CRC-32 when its last four bytes are XORed with them.
uint32_t CrcChangeOfLastFour(uint32_t bits) {
    // Starting from 0 without inversion makes the result linear: the change for a ^ b is the XOR
    // of the changes for a and b, which ForceCrc32 relies on. For example, 0x80000000 leaves the
    // register at 0 for three bytes, then 0x80 is shifted down to 1 and becomes 0xEDB88320.
    uint32_t crc = 0;
    for (int i = 0; i < 4; ++i) {
        crc ^= (bits >> (8 * i)) & 0xFF;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc;
}

// Changes the last four bytes of bytes so that its CRC-32 becomes target,
// solving the (linear) change over GF(2).
void ForceCrc32(std::string& bytes, uint32_t target) {
    const size_t size = bytes.size();
    // The bits in which the present CRC-32 differs from the target. The last four bytes must be
    // free to change, so the string needs at least four.
    const uint32_t wanted = ComputeCrc32(0, bytes.data(), size) ^ target;
    // pivot[b] is a CRC change whose highest set bit is b, and pivotBits[b] the flips in the last
    // four bytes that cause it.
    uint32_t pivot[32] = {}, pivotBits[32] = {};
    for (int k = 0; k < 32; ++k) {
        // Throughout the inner loop v is the CRC change caused by the flips in m, so both are
        // always XORed together.
        uint32_t v = CrcChangeOfLastFour(1u << k), m = 1u << k;
        for (int bit = 31; bit >= 0 && v != 0; --bit) {
            if (!(v >> bit & 1)) continue;
            if (pivot[bit] == 0) {
                pivot[bit] = v;
                pivotBits[bit] = m;
                break;
            }
            // Clears this bit and touches only lower ones, so going down from 31 never sets a
            // higher bit again.
            v ^= pivot[bit];
            m ^= pivotBits[bit];
        }
    }
    // Four bytes can bring about any CRC change, so the 32 single-bit flips fill all 32 pivots and
    // rest ends at zero.
    uint32_t rest = wanted, flips = 0;
    for (int bit = 31; bit >= 0; --bit) {
        if (!(rest >> bit & 1)) continue;
        rest ^= pivot[bit];
        flips ^= pivotBits[bit];
    }
    // The lowest byte of flips belongs to the first of the four bytes, the same order in which
    // CrcChangeOfLastFour feeds them in.
    for (int i = 0; i < 4; ++i)
        bytes[size - 4 + i] = static_cast<char>(bytes[size - 4 + i] ^ (flips >> (8 * i)));
}

struct ScopedInstance {
    // Initialised before the constructor's body runs, so it holds the old instance and not the new
    // one.
    HINSTANCE kept = g_instance;
    explicit ScopedInstance(HINSTANCE instance) { g_instance = instance; }
    ~ScopedInstance() { g_instance = kept; }
};

} // namespace

TEST(InstallUnpack, TempFileHoldsTheBytesUnderTheSystemsName) {
    // The 18 bytes include the literal's closing zero. The zero inside, the line end and 0x1A
    // would show up a write that stops at a zero or treats the data as text.
    const std::string bytes("payload\0\r\n\x1A bytes", 18);
    const char* written =
        WritePayloadToTempFile(bytes.data(), static_cast<unsigned long>(bytes.size()));
    ASSERT_NE(written, nullptr);
    // Copied at once, so that the checks and the deletion do not depend on the buffer behind the
    // returned pointer.
    const std::string name = written;
    EXPECT_EQ(name.rfind(TempNamePrefix(), 0), 0u) << name;
    EXPECT_EQ(ReadFileBytes(name), bytes);
    DeleteFileA(name.c_str());
}

TEST(InstallUnpack, TempFileFallsBackToTheDriveRootOrFails) {
    {
        // A temporary folder that does not exist: the system makes up no name.
        ScopedVariable tmp("TMP", "C:\\no such folder\\");
        // The system looks at TMP first and then at TEMP, so both are set to keep the real
        // temporary folder out of play.
        ScopedVariable temp("TEMP", "C:\\no such folder\\");
        const char* written = WritePayloadToTempFile("abc", 3);
        ASSERT_NE(written, nullptr);
        EXPECT_STREQ(written, "C:\\TEMP$$$.$$$");
        EXPECT_EQ(ReadFileBytes(written), "abc");
        DeleteFileA(written);
    }
    {
        // Here the drive itself must be missing: the fallback in its root then fails too, and the
        // result is null. The test needs a system without a drive Q.
        ScopedVariable tmp("TMP", "Q:\\missing\\");
        ScopedVariable temp("TEMP", "Q:\\missing\\");
        EXPECT_EQ(WritePayloadToTempFile("abc", 3), nullptr);
        EXPECT_FALSE(Exists("Q:\\TEMP$$$.$$$"));
    }
}

TEST(InstallUnpack, DamagedPayloadsAreRefusedBeforeAnythingIsWritten) {
    const std::string payload = OwnPayload();
    ASSERT_FALSE(payload.empty());
    std::string changed = payload;
    // One flipped bit keeps the length, so only the checksum can reveal it; the other two rows
    // alter the length.
    changed[changed.size() / 2] ^= 0x01;
    struct Row {
        const char* name;
        std::string payload;
    };
    const Row rows[] = {
        {"one byte changed", changed},
        {"one byte longer", payload + '\0'},
        {"one byte shorter", payload.substr(0, payload.size() - 1)},
    };
    for (const Row& row : rows) {
        ScratchFolder folder("tsr_damage");
        PayloadModule copy(folder, row.payload);
        ASSERT_NE(copy.module, nullptr) << row.name;
        // Declared after the copy and therefore undone first, so g_instance never refers to a
        // module that has been freed.
        ScopedInstance instance(copy.module);
        WizardWindow wizard(folder.path + "install\\");
        const int tempFiles = CountTempFiles();
        MessageBoxCatcher boxes;
        EXPECT_EQ(UnpackPayload(kProduct.PayloadResource, (folder.path + "install\\").c_str(),
                                wizard.dialog),
                  0)
            << row.name;
        EXPECT_EQ(boxes.Texts(), (Lines{DamagedText()})) << row.name;
        EXPECT_EQ(wizard.Lines(), (Lines{DamagedText()})) << row.name;
        EXPECT_EQ(CountTempFiles(), tempFiles) << row.name;
    }
}

TEST(InstallUnpack, MissingPayloadCountsAsDamaged) {
    // A valid module that does not carry the payload resource. GetModuleHandleA adds no reference,
    // so nothing has to be freed.
    ScopedInstance instance(GetModuleHandleA("kernel32.dll"));
    ScratchFolder folder("tsr_missing");
    WizardWindow wizard(folder.path);
    MessageBoxCatcher boxes;
    EXPECT_EQ(UnpackPayload(kProduct.PayloadResource, folder.path.c_str(), wizard.dialog), 0);
    EXPECT_EQ(boxes.Texts(), (Lines{DamagedText()}));
}

TEST(InstallUnpack, NoRoomForTheTempFile) {
    // With no instance the program's own intact payload is found, so the checks pass and the call
    // gets as far as the temporary file.
    ScopedInstance instance(nullptr);
    ScopedVariable tmp("TMP", "Q:\\missing\\");
    ScopedVariable temp("TEMP", "Q:\\missing\\");
    ScratchFolder folder("tsr_noroom");
    WizardWindow wizard(folder.path);
    MessageBoxCatcher boxes;
    EXPECT_EQ(UnpackPayload(kProduct.PayloadResource, folder.path.c_str(), wizard.dialog), 0);
    const char text[] = "There has been an internal error: there is insuffcient space on your "
                        "primary hard drive or temporary partition. Please perform a Windows Disk "
                        "Cleanup operation and run this installer again.";
    EXPECT_EQ(boxes.Texts(), (Lines{text}));
    EXPECT_EQ(wizard.Lines(), (Lines{text}));
}

TEST(InstallUnpack, PayloadIsExtractedAndTheTempFileRemoved) {
    ScopedInstance instance(nullptr);
    ScratchFolder folder("tsr_unpack");
    WizardWindow wizard(folder.path);
    ASSERT_TRUE(WriteFileBytes(folder.path + "INSTALLD.TXT", ""));
    const int tempFiles = CountTempFiles();
    // Sets a known cursor, so that the comparison after the call shows whether it was put back.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    const HCURSOR before = GetCursor();
    MessageBoxCatcher boxes;
    ASSERT_EQ(UnpackPayload(kProduct.PayloadResource, folder.path.c_str(), wizard.dialog), 1);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(GetCursor(), before);
    EXPECT_EQ(CountTempFiles(), tempFiles);

    // Every line names a member that is now in the folder; only inflated
    // members were recorded.
    const Lines lines = wizard.Lines();
    ASSERT_FALSE(lines.empty());
    std::string expectedRecord;
    for (const std::string& line : lines) {
        const bool inflated = line.rfind("Inflating: ", 0) == 0;
        const bool extracted = line.rfind("Extracting ", 0) == 0;
        ASSERT_TRUE(inflated || extracted) << line;
        // Both prefixes are 11 characters long, so one offset serves for either. The blanks after
        // the name are padding and are cut off.
        std::string name = line.substr(11);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        EXPECT_TRUE(Exists(folder.path + name)) << name;
        if (inflated) expectedRecord += " " + folder.path + name + "\r\n\r\n";
    }
    EXPECT_EQ(ReadFileBytes(folder.path + "INSTALLD.TXT"), expectedRecord);
}

// A payload that passes the length and checksum test (its comment's last four
// bytes make up for the change) but holds one member whose bytes no longer
// match that member's CRC-32: the reader's warning is a failure too.
TEST(InstallUnpack, MemberThatFailsItsCheckFailsTheUnpacking) {
    std::string payload = OwnPayload();
    ASSERT_FALSE(payload.empty());
    std::string damagedMember;
    const size_t data = FirstStoredMemberData(payload, damagedMember);
    ASSERT_NE(data, std::string::npos) << "the payload has no stored member";
    payload[data] = static_cast<char>(payload[data] ^ 0x01);
    // Has to come after the member's byte is changed, since it evens out the checksum of the bytes
    // as they are then. It changes bytes in place, so the length stays right as well.
    ForceCrc32(payload, kProduct.PayloadChecksum);
    // Without these two conditions the payload would be refused as damaged before any member is
    // read, and the test would miss its subject.
    ASSERT_EQ(ComputeCrc32(0, payload.data(), payload.size()), kProduct.PayloadChecksum);
    ASSERT_EQ(payload.size(), kProduct.PayloadLength);

    ScratchFolder folder("tsr_badmember");
    PayloadModule copy(folder, payload);
    ASSERT_NE(copy.module, nullptr);
    ScopedInstance instance(copy.module);
    const std::string install = folder.path + "install\\";
    ASSERT_TRUE(CreateDirectoryA(install.c_str(), nullptr));
    WizardWindow wizard(install);
    const int tempFiles = CountTempFiles();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    const HCURSOR before = GetCursor();
    MessageBoxCatcher boxes;
    EXPECT_EQ(UnpackPayload(kProduct.PayloadResource, install.c_str(), wizard.dialog), 0);

    const std::string failed =
        "There has been an internal error: one or more files could not be installed.\n\nThis is "
        "usually caused by an earlier version of the software you're trying to install which is "
        "already running, security applications running on your system preventing the "
        "installation or insufficient space on your destination drive.\n\nPlease check these "
        "issues and run this installer again.";
    EXPECT_EQ(boxes.Texts(), (Lines{failed}));
    const Lines lines = wizard.Lines();
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, because the lines of the members come before it.
    EXPECT_EQ(lines.back(), failed);
    EXPECT_EQ(GetCursor(), before);
    EXPECT_EQ(CountTempFiles(), tempFiles) << "the temporary file was left";

    // Every other member was still extracted.
    int extracted = 0;
    for (const std::string& line : lines) {
        if (line.rfind("Inflating: ", 0) != 0 && line.rfind("Extracting ", 0) != 0) continue;
        std::string name = line.substr(11);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        // Whether the damaged member itself is left in the folder is not checked.
        if (name == damagedMember) continue;
        EXPECT_TRUE(Exists(install + name)) << name;
        ++extracted;
    }
    // Guards against a loop that passes because it found hardly any member lines; at least 11 are
    // needed.
    EXPECT_GT(extracted, 10);
}
