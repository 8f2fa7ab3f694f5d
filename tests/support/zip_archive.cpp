#include "support/zip_archive.h"

#include <zip.h>

#include <stdexcept>

namespace vantor::test {

namespace {

void add_member(zip_t* archive, const ZipMember& member) {
  if (member.name.ends_with('/')) {
    if (zip_dir_add(archive, member.name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
      throw std::runtime_error(zip_strerror(archive));
    return;
  }
  zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
  if (source == nullptr || zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(source);
    throw std::runtime_error(zip_strerror(archive));
  }
}

}  // namespace

void write_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("cannot create " + path.string());
  try {
    for (const ZipMember& member : members) add_member(archive, member);
  } catch (...) {
    zip_discard(archive);
    throw;
  }
  // The members' bytes are read here, while they still exist.
  if (zip_close(archive) != 0) {
    const std::string why = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error("cannot write " + path.string() + ": " + why);
  }
}

}  // namespace vantor::test
