#include "platform/zipit/read_archive.h"

#include "platform/zipit/archive_mends.h"
#include "platform/zipit/byte_source.h"
#include "platform/zipit/zip_directory.h"

namespace vorpa::zipit {

std::unique_ptr<ReadArchive> ReadArchive::Open(const std::string& path, const struct stat& st) {
  uint64_t start = 0;
  ArchiveMends mends;
  try {
    const zipformat::FileBytes bytes(path);
    if (const auto index = zipformat::ReadDirectoryIndex(bytes)) {
      start = index->archiveStart;
      mends = FindMends(bytes, *index);
    }
  } catch (const std::exception&) {
    return nullptr;
  }
  zip_source_t* source = mends.empty() ? zip_source_file_create(path.c_str(), start, -1, nullptr)
                                       : MendedSource(path, start, mends, nullptr);
  if (source == nullptr) return nullptr;
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  if (zip == nullptr) {
    zip_source_free(source);
    return nullptr;
  }
  return std::unique_ptr<ReadArchive>(new ReadArchive(path, st, zip));
}

std::unordered_map<std::string, zip_uint64_t> FirstIndexByName(zip_t* zip) {
  std::unordered_map<std::string, zip_uint64_t> names;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* stored = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (stored != nullptr) names.emplace(stored, static_cast<zip_uint64_t>(i));
  }
  return names;
}

ReadArchive::~ReadArchive() {
  zip_discard(zip_);
}

bool ReadArchive::Matches(const std::string& path, const struct stat& st) const {
  return path == path_ && st.st_dev == st_.st_dev && st.st_ino == st_.st_ino &&
         st.st_size == st_.st_size && st.st_mtim.tv_sec == st_.st_mtim.tv_sec &&
         st.st_mtim.tv_nsec == st_.st_mtim.tv_nsec;
}

std::optional<zip_uint64_t> ReadArchive::Find(const std::string& storedName) {
  if (byStoredName_.empty()) byStoredName_ = FirstIndexByName(zip_);
  const auto found = byStoredName_.find(storedName);
  if (found == byStoredName_.end()) return std::nullopt;
  return found->second;
}

std::string ReadArchive::NameOnDisk(zip_uint64_t index) const {
  zip_uint8_t system = ZIP_OPSYS_UNIX;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(zip_, index, 0, &system, &attributes);
  const bool codePage = system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_OS_2 ||
                        system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT;
  // Strict reading decodes code page 437 unless the UTF-8 flag is set.
  const char* name = zip_get_name(zip_, index, codePage ? ZIP_FL_ENC_STRICT : ZIP_FL_ENC_RAW);
  return name != nullptr ? name : "";
}

}  // namespace vorpa::zipit
