// Reads the ERI container: checks the file header, walks the nested tagged records, keeps copies
// of the header records and the palette, and leaves the stream inside the image frame's record so
// that the bit-stream decoder reads that record's data as if it were a file of its own.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "file_source.h"
#include "text_string.h"

namespace eri {

// Fields of the 68-byte image information record that the decoder uses.
struct ImageInfo {
    uint32_t version = 0;
    uint32_t transformation = 0;
    uint32_t architecture = 0;
    uint32_t format_type = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bits_per_pixel = 0;
    uint32_t blocking_degree = 0;
};

constexpr uint32_t kTransformation = 0x03020000;
constexpr uint32_t kArithmeticCode = 32;
constexpr uint32_t kRunLengthGamma = 0xFFFFFFFF;
constexpr uint32_t kMaxVersion = 0x00020100;
constexpr uint32_t kFormatColour = 1;
constexpr uint32_t kFormatGrey = 2;
constexpr uint32_t kFormatAlpha = 0x04000000;

ImageInfo ParseImageInfo(const uint8_t (&record)[68]);

struct RecordNode {
    char tag[8] = {};
    uint64_t length = 0;
    uint32_t start = 0;  // absolute positions in the underlying source
    uint32_t end = 0;
};

class EriContainerReader final : public FileSource {
public:
    bool OpenContainer(FileSource* source, bool check_headers);
    // Enters the next record inside the current one, of this tag (8 bytes) or of any tag (null).
    bool DescendRecord(const char* tag);
    void AscendRecord();

    // These act on the current record only.
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Size() override;
    uint32_t Position() override;
    void Seek(uint32_t offset) override;

    const uint8_t* file_header() const { return file_header_; }
    const uint8_t* image_info_record() const { return image_info_; }
    ImageInfo image_info() const { return ParseImageInfo(image_info_); }
    const std::array<uint8_t, 1024>& palette() const { return palette_; }
    const TextString& copyright() const { return copyright_; }
    const TextString& description() const { return description_; }
    const RecordNode& current() const { return records_.back(); }

private:
    bool CheckHeaders();
    TextString ReadText();

    FileSource* source_ = nullptr;
    std::vector<RecordNode> records_;  // the open records; the root first
    uint8_t file_header_[20] = {};
    uint8_t image_info_[68] = {};
    std::array<uint8_t, 1024> palette_ = {};
    TextString copyright_;
    TextString description_;
};

}  // namespace eri
