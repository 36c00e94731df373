/*
 * Opens an ERI container over a file source and presents the current record as a file source of
 * its own. OpenContainer checks the 64-byte file header and pushes a root record that spans the
 * rest of the source. CheckHeaders then copies the header records and walks the stream record as
 * far as the image frame. records_ is a stack of open records: DescendRecord pushes a child
 * clamped to its parent, AscendRecord seeks to that child's end and pops it, and Read, Size,
 * Position and Seek act relative to the top entry.
 */
#include "container_reader.h"

#include <cstring>

#include "byte_order.h"

namespace eri {
namespace {

// The first 8 bytes of the source must match these exactly.
const uint8_t kMagic[8] = {0x45, 0x6E, 0x74, 0x69, 0x73, 0x1A, 0x00, 0x00};
// Required value of the little-endian field at header offset 8.
constexpr uint32_t kContainerVersion = 0x03000100;

}  // namespace

// Little-endian fields at fixed offsets; bytes 28 to 51 and 56 to 67 are not read.
ImageInfo ParseImageInfo(const uint8_t (&r)[68]) {
    ImageInfo info;
    info.version = LoadU32(r + 0);
    info.transformation = LoadU32(r + 4);
    info.architecture = LoadU32(r + 8);
    info.format_type = LoadU32(r + 12);
    info.width = static_cast<int32_t>(LoadU32(r + 16));
    info.height = static_cast<int32_t>(LoadU32(r + 20));
    info.bits_per_pixel = LoadU32(r + 24);
    info.blocking_degree = LoadU32(r + 52);
    return info;
}

// Fails when already open or given null; on success the root runs from just after the 64-byte
// header to the source's end.
bool EriContainerReader::OpenContainer(FileSource* source, bool check_headers) {
    if (source_ || !source) return false;
    uint8_t header[64];
    if (source->Read(header, 64) != 64) return false;
    if (std::memcmp(header, kMagic, 8) != 0 || LoadU32(header + 8) != kContainerVersion) return false;
    source_ = source;
    RecordNode root;
    root.start = source->Position();
    root.end = source->Size();
    if (root.end < root.start) root.end = root.start;
    records_.push_back(root);
    return check_headers ? CheckHeaders() : true;
}

// Order matters: FileHdr inside Header, then ImageInf, then Header's other children, then Stream;
// each AscendRecord seeks past the record just read.
bool EriContainerReader::CheckHeaders() {
    if (!DescendRecord("Header  ") || !DescendRecord("FileHdr ")) return false;
    if (Read(file_header_, 20) != 20) return false;
    AscendRecord();
    // The version at offset 0 must not exceed kMaxVersion, bit 0 of the field at offset 4 must be
    // set, and the field at offset 12 must be non-zero.
    if (LoadU32(file_header_) > kMaxVersion || (LoadU32(file_header_ + 4) & 1) == 0 ||
        LoadU32(file_header_ + 12) == 0)
        return false;

    if (!DescendRecord("ImageInf")) return false;
    if (Read(image_info_, 68) != 68) return false;
    AscendRecord();
    ImageInfo info = image_info();
    if (info.version > kMaxVersion || info.transformation != kTransformation ||
        (info.architecture != kArithmeticCode && info.architecture != kRunLengthGamma))
        return false;

    // Only cpyright and descript are kept from Header's remaining children; a later record of the
    // same tag replaces an earlier one.
    while (DescendRecord(nullptr)) {
        if (std::memcmp(current().tag, "cpyright", 8) == 0) copyright_ = ReadText();
        else if (std::memcmp(current().tag, "descript", 8) == 0) description_ = ReadText();
        AscendRecord();
    }
    // Leaves Header so that the next descent looks among its siblings.
    AscendRecord();

    if (!DescendRecord("Stream  ")) return false;
    while (DescendRecord(nullptr)) {
        // Success leaves ImageFrm open on the stack, so reads through this object see only that
        // record's data.
        if (std::memcmp(current().tag, "ImageFrm", 8) == 0) return true;
        if (std::memcmp(current().tag, "Palette ", 8) == 0) {
            // Zeroed first, so a palette record shorter than 1024 bytes leaves the rest at 0.
            palette_.fill(0);
            Read(palette_.data(), 1024);
        }
        AscendRecord();
    }
    return false;
}

// The buffer is sized by the data the record really holds (its length is already cut to its
// parent's end, so to the file), never by the stored length, which may be anything.
TextString EriContainerReader::ReadText() {
    std::vector<uint8_t> data(Size());
    uint32_t got = data.empty() ? 0 : Read(data.data(), static_cast<uint32_t>(data.size()));
    // A leading FF FE marks little-endian UTF-16; an odd trailing byte is dropped, so 7 bytes give
    // 2 units.
    if (got >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        std::u16string wide((got - 2) / 2, u'\0');
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<char16_t>(data[2 + 2 * i] | data[3 + 2 * i] << 8);
        return TextString::FromWide(wide.data(), wide.size());
    }
    // Otherwise the text runs to the first NUL or to the end of the data read.
    size_t length = 0;
    while (length < got && data[length] != 0) ++length;
    return TextString::FromAnsi(reinterpret_cast<const char*>(data.data()), length);
}

// Records of another tag are entered and left again, so the search skips whole siblings; it
// returns false once fewer than 16 bytes remain in the parent.
bool EriContainerReader::DescendRecord(const char* tag) {
    if (records_.empty()) return false;
    for (;;) {
        uint8_t header[16];
        if (Read(header, 16) != 16) return false;
        const RecordNode& parent = records_.back();
        RecordNode node;
        std::memcpy(node.tag, header, 8);
        node.length = uint64_t(LoadU32(header + 8)) | uint64_t(LoadU32(header + 12)) << 32;
        node.start = source_->Position();
        // Only the low half of the length counts; the sum is formed wide so that a length near
        // 4 GiB cannot wrap to an end before the start (which would walk backwards for ever).
        uint64_t end = uint64_t(node.start) + uint32_t(node.length);
        // Example: start 100, length 50 and parent end 120 give an end of 120.
        node.end = end > parent.end ? parent.end : static_cast<uint32_t>(end);
        if (node.start > node.end) node.start = node.end;
        records_.push_back(node);
        if (!tag || std::memcmp(node.tag, tag, 8) == 0) return true;
        AscendRecord();
    }
}

void EriContainerReader::AscendRecord() {
    // The root is never popped, so the record accessors always have a record to work on.
    if (records_.size() < 2) return;
    source_->Seek(records_.back().end);
    records_.pop_back();
}

uint32_t EriContainerReader::Read(void* buffer, uint32_t count) {
    if (records_.empty()) return 0;
    uint32_t position = source_->Position();
    uint32_t end = records_.back().end;
    if (position >= end) return 0;
    // Reads stop at the current record's end, whatever the source holds beyond it.
    if (count > end - position) count = end - position;
    return source_->Read(buffer, count);
}

uint32_t EriContainerReader::Size() {
    if (records_.empty()) return 0;
    return records_.back().end - records_.back().start;
}

uint32_t EriContainerReader::Position() {
    if (records_.empty()) return 0;
    uint32_t position = source_->Position();
    // Relative to the record's start; 0 when the source sits at or before it.
    return position > records_.back().start ? position - records_.back().start : 0;
}

void EriContainerReader::Seek(uint32_t offset) {
    if (records_.empty()) return;
    const RecordNode& node = records_.back();
    // Offsets at or past the record's size go to its end.
    source_->Seek(offset < node.end - node.start ? node.start + offset : node.end);
}

}  // namespace eri
