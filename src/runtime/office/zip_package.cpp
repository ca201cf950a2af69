#include "runtime/office/zip_package.h"

#include <memory>

#include <zip.h>

#include "runtime/office/atomic_file.h"

namespace tovu::office {

namespace {

std::string zipMessage(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string msg = zip_error_strerror(&err);
    zip_error_fini(&err);
    return msg;
}

} // namespace

std::vector<ZipEntry> readZip(const std::string& path)
{
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za)
        throw ZipError("cannot open " + path + ": " + zipMessage(code));
    std::unique_ptr<zip_t, void (*)(zip_t*)> guard(za, zip_discard);

    std::vector<ZipEntry> entries;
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
    }
    return entries;
}

Status writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    return writeAtomically(path, [&](const std::string& temp) {
        int code = 0;
        zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!za)
            return Status::failure(zipMessage(code));
        for (const auto& e : entries) {
            // The buffers outlive the archive: zip_close reads them.
            zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            zip_int64_t idx = -1;
            if (!src || (idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8)) < 0) {
                if (src)
                    zip_source_free(src);
                Status st = Status::failure(zip_strerror(za));
                zip_discard(za);
                return st;
            }
            // zlib's default level: libzip's own default compresses a
            // document hardly smaller and takes twice as long.
            zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
        }
        if (zip_close(za) != 0) {
            Status st = Status::failure(zip_strerror(za));
            zip_discard(za);
            return st;
        }
        return Status::success();
    });
}

} // namespace tovu::office
