#include "runtime/office/zip_package.h"

#include <memory>

#include <zip.h>

#include "runtime/files/register_guard.h"
#include "runtime/office/atomic_file.h"

namespace tovu::office {

namespace {

// The failure of an archive being written: libzip's text, with the system's
// error number when a system call failed.
Status zipFailure(zip_t* za)
{
    zip_error_t* ze = zip_get_error(za);
    const int code = zip_error_system_type(ze) == ZIP_ET_SYS ? zip_error_code_system(ze) : 0;
    return Status::failure(zip_strerror(za), code);
}

std::string zipMessage(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string msg = zip_error_strerror(&err);
    zip_error_fini(&err);
    return msg;
}

} // namespace

// The open archive of a package.
struct ZipPackage::Archive {
    zip_t* za = nullptr;
    ~Archive()
    {
        if (za)
            zip_discard(za);
    }
};

namespace {

// Reads every file entry of the open archive, with its index.
void readEntries(zip_t* za, const std::string& path, std::vector<ZipEntry>& entries,
                 std::vector<unsigned long long>* indexes)
{
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            throw ZipError("cannot read " + path + ": " + zip_strerror(za));
        std::string name = st.name;
        if (name.empty() || name.back() == '/')
            continue;  // a folder entry
        zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!zf)
            throw ZipError("cannot read " + name + " in " + path + ": " + zip_strerror(za));
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_int64_t got = zip_fread(zf, data.data(), st.size);
        zip_fclose(zf);
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
            throw ZipError("cannot read " + name + " in " + path);
        entries.push_back({std::move(name), std::move(data)});
        if (indexes)
            indexes->push_back(static_cast<unsigned long long>(i));
    }
}

zip_t* openArchive(const std::string& path)
{
    if (std::string problem = files::databaseFileProblem(path); !problem.empty())
        throw ZipError(problem);
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za)
        throw ZipError("cannot open " + path + ": " + zipMessage(code));
    return za;
}

// Writes the entries at `path`. With a source archive, entry i that equals
// read[i] is copied from archive index index[i] as stored.
Status writeEntries(const std::string& path, const std::vector<ZipEntry>& entries, zip_t* source,
                    const std::vector<ZipEntry>* read, const std::vector<unsigned long long>* index)
{
    return writeAtomically(path, [&](const std::string& temp) {
        int code = 0;
        zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!za)
            return Status::failure(zipMessage(code));
        for (size_t i = 0; i < entries.size(); ++i) {
            const ZipEntry& e = entries[i];
            const bool asStored = source && i < read->size() && (*read)[i].name == e.name && (*read)[i].data == e.data;
            // The buffers and the source archive outlive the archive: zip_close reads them.
            zip_source_t* src = asStored ? zip_source_zip(za, source, (*index)[i], ZIP_FL_COMPRESSED, 0, -1)
                                         : zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            zip_int64_t idx = -1;
            if (!src || (idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8)) < 0) {
                if (src)
                    zip_source_free(src);
                Status st = zipFailure(za);
                zip_discard(za);
                return st;
            }
            // zlib's default level: libzip's own default compresses a
            // document hardly smaller and takes twice as long.
            if (!asStored)
                zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
        }
        if (zip_close(za) != 0) {
            Status st = zipFailure(za);
            zip_discard(za);
            return st;
        }
        return Status::success();
    });
}

} // namespace

std::vector<ZipEntry> readZip(const std::string& path)
{
    std::unique_ptr<zip_t, void (*)(zip_t*)> guard(openArchive(path), zip_discard);
    std::vector<ZipEntry> entries;
    readEntries(guard.get(), path, entries, nullptr);
    return entries;
}

Status writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    return writeEntries(path, entries, nullptr, nullptr, nullptr);
}

ZipPackage::ZipPackage(const std::string& path) : archive_(std::make_shared<Archive>())
{
    archive_->za = openArchive(path);
    readEntries(archive_->za, path, read_, &index_);
}

Status ZipPackage::write(const std::string& path, const std::vector<ZipEntry>& entries) const
{
    return writeEntries(path, entries, archive_->za, &read_, &index_);
}

} // namespace tovu::office
