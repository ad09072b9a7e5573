// What Windows reads from the shipped programs before running a line of
// them: the application manifest, the version resource and the DLLs the
// loader must find. Read back from the built files.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "pe_image.h"
#include "tintalo_version.h"

namespace {

using pe::Bytes;
using pe::Le16;
using pe::Le32;

constexpr char kAsmV1[] = "urn:schemas-microsoft-com:asm.v1";
constexpr char kAsmV3[] = "urn:schemas-microsoft-com:asm.v3";
constexpr char kCompat[] = "urn:schemas-microsoft-com:compatibility.v1";
constexpr char kSettings2005[] = "http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr char kSettings2016[] = "http://schemas.microsoft.com/SMI/2016/WindowsSettings";

struct Program {
  const char* file;
  const char* description;
};
// GoogleTest calls this to show a parameter, so a failure names the program instead of dumping the
// struct's bytes.
void PrintTo(const Program& p, std::ostream* out) { *out << p.file; }
const Program kPrograms[] = {
    {"tintalo14.exe", "Tintalo 14"},
    {"tintalo-pages.exe", "Tintalo 14 page tool"},
};

// Reads the image afresh on each call and returns a copy of one resource. ASSERT macros cannot be
// used in a function that returns a value, so a file that cannot be read is recorded as a failure
// and the result is empty; callers must check for that before they parse.
Bytes Resource(const std::string& exe, const std::string& key) {
  Bytes image;
  pe::Resources res;
  EXPECT_TRUE(testcommon::ReadBytes(exe, &image)) << exe;
  EXPECT_TRUE(pe::ReadResources(image, &res)) << exe << ": resource section unreadable";
  auto it = res.find(key);
  return it == res.end() ? Bytes() : it->second;
}

// "tintalo14.exe" -> "tintalo14_exe", a test name.
std::string ProgramName(const ::testing::TestParamInfo<Program>& info) {
  std::string n = info.param.file;
  // GoogleTest takes only letters, digits and underscores in a parameter name, so
  // "tintalo-pages.exe" becomes "tintalo_pages_exe".
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

std::string Path(const Program& p) { return std::string(TINTALO_DIST_DIR) + "/" + p.file; }

// --- Manifest ---------------------------------------------------------------

struct XmlDoc {
  // Owned by the struct, so the tree is freed even when an ASSERT returns early from the test. A
  // copy would free it twice.
  xmlDocPtr doc = nullptr;
  ~XmlDoc() { xmlFreeDoc(doc); }
};

// Compares the namespace URI and not the prefix, so the manifest may choose its own prefixes. An
// element without a namespace never matches, and n must not be null.
bool Is(xmlNodePtr n, const char* ns, const char* name) {
  return n->type == XML_ELEMENT_NODE && n->ns && xmlStrEqual(n->ns->href, BAD_CAST ns) &&
         xmlStrEqual(n->name, BAD_CAST name);
}

// Goes through siblings by the loop and through children by recursion, so matches come out in
// document order at whatever depth they lie. A null n is an empty list, which ends the recursion
// at leaves.
void Collect(xmlNodePtr n, const char* ns, const char* name, std::vector<xmlNodePtr>* out) {
  for (; n; n = n->next) {
    if (Is(n, ns, name)) out->push_back(n);
    Collect(n->children, ns, name, out);
  }
}

// The nodes still belong to doc, so the result must not outlive it.
std::vector<xmlNodePtr> Find(xmlDocPtr doc, const char* ns, const char* name) {
  std::vector<xmlNodePtr> out;
  Collect(xmlDocGetRootElement(doc), ns, name, &out);
  return out;
}

// libxml returns an allocated copy, which is freed here once the string has its own. White space
// is kept, so "true" with a line break around it would not equal "true".
std::string Text(xmlNodePtr n) {
  xmlChar* t = xmlNodeGetContent(n);
  std::string s = t ? reinterpret_cast<const char*>(t) : "";
  xmlFree(t);
  return s;
}

// A missing attribute reads as "", the same as an empty one.
std::string Attr(xmlNodePtr n, const char* name) {
  xmlChar* v = xmlGetProp(n, BAD_CAST name);
  std::string s = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return s;
}

class ManifestTest : public ::testing::TestWithParam<Program> {};

TEST_P(ManifestTest, IsWellFormedAndDeclaresInvokerSystemsAndDpi) {
  Bytes m = Resource(Path(GetParam()), "24/1");  // RT_MANIFEST, the program's own
  ASSERT_FALSE(m.empty()) << "no manifest resource 24/1";
  XmlDoc xml;
  // Without a recovery option, libxml returns null for malformed XML. Its own messages are
  // switched off, so the assertion below prints the manifest text instead.
  xml.doc = xmlReadMemory(reinterpret_cast<const char*>(m.data()), static_cast<int>(m.size()),
                          "manifest.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
  ASSERT_NE(xml.doc, nullptr) << "not well-formed XML:\n" << std::string(m.begin(), m.end());
  xmlNodePtr root = xmlDocGetRootElement(xml.doc);
  ASSERT_TRUE(Is(root, kAsmV1, "assembly"));
  EXPECT_EQ(Attr(root, "manifestVersion"), "1.0");

  // The count is asserted before level[0] is read; a second element would also leave it unclear
  // which one counts.
  std::vector<xmlNodePtr> level = Find(xml.doc, kAsmV3, "requestedExecutionLevel");
  ASSERT_EQ(level.size(), 1u);
  EXPECT_EQ(Attr(level[0], "level"), "asInvoker");
  EXPECT_EQ(Attr(level[0], "uiAccess"), "false");

  std::set<std::string> systems;
  // Comparing sets makes a missing id and an extra id both fail, while order and repeats do not
  // matter.
  for (xmlNodePtr os : Find(xml.doc, kCompat, "supportedOS")) systems.insert(Attr(os, "Id"));
  EXPECT_EQ(systems, (std::set<std::string>{
                         "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
                         "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
                         "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
                         "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
                     }));

  // Windows versions that know dpiAwareness prefer it to dpiAware, and older ones read only
  // dpiAware, so the manifest needs both, each in its own namespace.
  std::vector<xmlNodePtr> aware = Find(xml.doc, kSettings2005, "dpiAware");
  std::vector<xmlNodePtr> awareness = Find(xml.doc, kSettings2016, "dpiAwareness");
  ASSERT_EQ(aware.size(), 1u);
  ASSERT_EQ(awareness.size(), 1u);
  EXPECT_EQ(Text(aware[0]), "true");
  EXPECT_EQ(Text(awareness[0]), "PerMonitorV2");
  // Both inside <application><windowsSettings> of asm.v3, where Windows looks.
  for (xmlNodePtr n : {aware[0], awareness[0]}) {
    // Is reads through its node, so each parent is tested for null first.
    ASSERT_TRUE(n->parent && Is(n->parent, kAsmV3, "windowsSettings"));
    ASSERT_TRUE(n->parent->parent && Is(n->parent->parent, kAsmV3, "application"));
  }
  // Nothing that makes the loader fetch a side-by-side assembly.
  EXPECT_TRUE(Find(xml.doc, kAsmV1, "dependency").empty());
  EXPECT_TRUE(Find(xml.doc, kAsmV1, "file").empty());
}

// Runs the test once per entry of kPrograms, with ProgramName giving the last part of each test's
// name.
INSTANTIATE_TEST_SUITE_P(Shipped, ManifestTest, ::testing::ValuesIn(kPrograms), ProgramName);

// --- Version resource -------------------------------------------------------

// One node of the VS_VERSIONINFO tree: a key, its value bytes, children.
struct VersionNode {
  std::string key;
  Bytes value;
  // Set when the node's type word is 1; the value length then counts UTF-16 units instead of
  // bytes.
  bool text = false;
  std::vector<VersionNode> children;
};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8. ParseNode counts its offsets from the
// start of the resource, which is what the padding is measured from.
size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// Stops after a zero unit or at end, and sets after to the first byte not consumed. Units from
// 0x80 up become '?', so the names compared in this test have to be plain ASCII to match.
std::string Utf16(const Bytes& b, size_t at, size_t end, size_t* after) {
  std::string s;
  for (; at + 2 <= end; at += 2) {
    uint32_t c = Le16(b, at);
    if (c == 0) {
      at += 2;
      break;
    }
    s += c < 0x80 ? static_cast<char>(c) : '?';
  }
  *after = at;
  return s;
}

// Reads one node and, by recursion, its children. A node is three 16-bit words (length, value
// length, type), a zero-terminated key, padding, the value, padding, then the children. A node at
// 0 with key "Translation" has 24 key bytes from 6 to 30, its 4-byte value at 32 and a length of
// 36. limit is the end of the parent, so a child cannot reach outside it.
bool ParseNode(const Bytes& b, size_t at, size_t limit, VersionNode* out, size_t* next) {
  if (at + 6 > limit) return false;
  size_t length = Le16(b, at), valueLength = Le16(b, at + 2);
  out->text = Le16(b, at + 4) == 1;
  // A length below 6 could leave the parent's loop at the same place for ever. The check above has
  // already made limit - at safe from wrapping.
  if (length < 6 || length > limit - at) return false;
  size_t end = at + length, p;
  out->key = Utf16(b, at + 6, end, &p);
  p = Align4(p);
  // A text value of 5 units takes 10 bytes; a binary value of 52 takes 52.
  size_t valueBytes = out->text ? 2 * valueLength : valueLength;
  // Padding can carry p past end; taking the smaller of the two makes the room left zero instead
  // of a wrapped, huge number.
  if (valueBytes > end - std::min(p, end)) return false;
  out->value.assign(b.begin() + p, b.begin() + p + valueBytes);
  p = Align4(p + valueBytes);
  // Fewer than 6 bytes cannot hold a node's three words, so such a tail is taken as padding.
  while (p + 6 <= end) {
    VersionNode child;
    size_t after;
    if (!ParseNode(b, p, end, &child, &after)) return false;
    out->children.push_back(std::move(child));
    // A node's length leaves out the padding after it, so the next sibling starts at the
    // rounded-up offset.
    p = Align4(after);
  }
  *next = end;
  return true;
}

// Looks at direct children only and returns the first with exactly this key, or null. The pointer
// goes into n, which must stay alive and unchanged while it is used.
const VersionNode* Child(const VersionNode& n, const std::string& key) {
  for (const VersionNode& c : n.children)
    if (c.key == key) return &c;
  return nullptr;
}

class VersionTest : public ::testing::TestWithParam<Program> {};

TEST_P(VersionTest, CarriesTheBuildsVersionAndNames) {
  const Program& program = GetParam();
  Bytes v = Resource(Path(program), "16/1");  // RT_VERSION
  ASSERT_FALSE(v.empty()) << "no version resource 16/1";
  VersionNode root;
  size_t end;
  ASSERT_TRUE(ParseNode(v, 0, v.size(), &root, &end)) << "damaged VS_VERSIONINFO";
  EXPECT_EQ(root.key, "VS_VERSION_INFO");

  // VS_FIXEDFILEINFO: the numbers Windows compares.
  ASSERT_EQ(root.value.size(), 52u);
  EXPECT_EQ(Le32(root.value, 0), 0xFEEF04BDu);
  // Each 32-bit word packs two version parts. A version 14.2.3 would give ms 0x000E0002 and ls
  // 0x00030000; the low half of ls, the fourth part, has to be 0.
  const uint32_t ms = (TINTALO_VERSION_MAJOR << 16) | TINTALO_VERSION_MINOR;
  const uint32_t ls = TINTALO_VERSION_PATCH << 16;
  EXPECT_EQ(Le32(root.value, 8), ms);  // file version
  EXPECT_EQ(Le32(root.value, 12), ls);
  EXPECT_EQ(Le32(root.value, 16), ms);  // product version
  EXPECT_EQ(Le32(root.value, 20), ls);
  EXPECT_EQ(Le32(root.value, 32), 0x40004u);  // VOS_NT_WINDOWS32
  EXPECT_EQ(Le32(root.value, 36), 1u);        // VFT_APP

  const VersionNode* info = Child(root, "StringFileInfo");
  ASSERT_TRUE(info);
  ASSERT_EQ(info->children.size(), 1u);
  const VersionNode& table = info->children[0];
  // The key is the language and the code page in hex: 0409 is the 0x409 and 04B0 the 1200 that
  // Translation must hold below.
  EXPECT_EQ(table.key, "040904B0");
  std::map<std::string, std::string> strings;
  for (const VersionNode& s : table.children) {
    size_t after;
    // The value bytes still include the terminator; Utf16 stops there, so the strings compare
    // without it.
    strings[s.key] = Utf16(s.value, 0, s.value.size(), &after);
  }
  // Indexing the map adds an empty string for a name that is absent, so a missing entry fails its
  // comparison without a separate lookup.
  EXPECT_EQ(strings["FileDescription"], program.description);
  EXPECT_EQ(strings["ProductName"], "Tintalo 14");
  EXPECT_EQ(strings["FileVersion"], TINTALO_VERSION);
  EXPECT_EQ(strings["ProductVersion"], TINTALO_VERSION);
  EXPECT_EQ(strings["OriginalFilename"], program.file);
  EXPECT_NE(strings["LegalCopyright"].find("Copyright"), std::string::npos);
  // Explorer shows the same holder and year as the licence.
  std::ifstream license(TINTALO_LICENSE_FILE);
  ASSERT_TRUE(license) << TINTALO_LICENSE_FILE;
  bool inLicense = false;
  for (std::string line; std::getline(license, line);) inLicense |= line == strings["LegalCopyright"];
  EXPECT_TRUE(inLicense) << "LICENSE has no line \"" << strings["LegalCopyright"] << "\"";

  // The translation names the one string table.
  const VersionNode* var = Child(root, "VarFileInfo");
  ASSERT_TRUE(var);
  const VersionNode* translation = Child(*var, "Translation");
  ASSERT_TRUE(translation);
  EXPECT_EQ(Le16(translation->value, 0), 0x409u);
  EXPECT_EQ(Le16(translation->value, 2), 1200u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, VersionTest, ::testing::ValuesIn(kPrograms), ProgramName);

// --- Imports ----------------------------------------------------------------

// Known DLLs (the system maps them from its own folder whatever lies beside
// the program) in every Windows from Vista to 11.
const std::set<std::string> kKnownDlls = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll",   "imm32.dll",   "kernel32.dll", "msvcrt.dll",
    "ole32.dll",    "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll",   "ws2_32.dll"};

// The DLLs named in the import tables, as binutils' objdump reads them.
std::vector<std::string> ImportedDlls(const std::string& exe, bool* ok) {
  std::vector<std::string> dlls;
  // The single quotes keep a path with spaces in one argument. Error output joins the same pipe,
  // where the loop passes over lines that hold neither marker.
  std::string command = std::string(TINTALO_OBJDUMP) + " -p '" + exe + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  *ok = pipe != nullptr;
  if (!pipe) return dlls;
  char line[4096];
  // ok ends true only when this was set and objdump exited with 0. Until then the list may be
  // partial, so callers test ok first.
  bool sawHeader = false;
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text = line;
    // pei-i386 is the 32-bit format; a 64-bit program has another format name and so fails here.
    sawHeader |= text.find("file format pei-i386") != std::string::npos;
    size_t at = text.find("DLL Name: ");
    if (at == std::string::npos) continue;
    // 10 is the length of "DLL Name: ". The line end is then trimmed and the case lowered, so "DLL
    // Name: KERNEL32.dll" gives "kernel32.dll", the form kKnownDlls uses.
    std::string name = text.substr(at + 10);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    dlls.push_back(name);
  }
  *ok = pclose(pipe) == 0 && sawHeader;
  return dlls;
}

class ImportTest : public ::testing::TestWithParam<Program> {};

TEST_P(ImportTest, NamesOnlyKnownDlls) {
  bool ok = false;
  std::vector<std::string> dlls = ImportedDlls(Path(GetParam()), &ok);
  ASSERT_TRUE(ok) << TINTALO_OBJDUMP << " could not read " << Path(GetParam());
  // The loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(dlls.empty());
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end());
  for (const std::string& dll : dlls)
    EXPECT_TRUE(kKnownDlls.count(dll)) << GetParam().file << " imports " << dll
                                       << ", which Windows may load from the program's folder";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ImportTest, ::testing::ValuesIn(kPrograms), ProgramName);

}  // namespace
