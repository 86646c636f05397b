#include "zipcomponent/zip_unzip.h"

namespace vorpazip {

ZipUnzip::ZipUnzip() = default;
ZipUnzip::~ZipUnzip() = default;

void ZipUnzip::SetFilename(const std::string& filename) { filename_ = filename; }

int32_t ZipUnzip::Add(const std::vector<std::string>&, ZipAction, bool, bool, bool, ZipLevel) {
  throw ComponentError(53, "the zip engine is not available");
}

int32_t ZipUnzip::Extract(ZipAction, bool, bool, const std::string&) {
  throw ComponentError(53, "the zip engine is not available");
}

}  // namespace vorpazip
