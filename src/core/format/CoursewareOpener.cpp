#include "core/format/CoursewareOpener.h"

#include "core/format/PasswordDigest.h"

#include <QCoreApplication>
#include <QFile>

namespace lsn {

namespace {

const char* const kTextBadFormat =
    QT_TRANSLATE_NOOP("CoursewareOpener", "Lumo文件打开失败，格式不正确。");
const char* const kTextEditorTooOld =
    QT_TRANSLATE_NOOP("CoursewareOpener", "Lumo文件版本过低，打开失败。");
const char* const kTextPlayerTooOld =
    QT_TRANSLATE_NOOP("CoursewareOpener", "Lumo文件打开失败，文件版本过低。");
const char* const kTextEditorWrongPassword =
    QT_TRANSLATE_NOOP("CoursewareOpener", "对不起，课件密码错误。");
const char* const kTextPlayerWrongPassword =
    QT_TRANSLATE_NOOP("CoursewareOpener", "对不起，课件播放密码错误。");

// The messages are looked up when shown, after the program has installed
// its translation.
QString openerText(const char* source)
{
    return QCoreApplication::translate("CoursewareOpener", source);
}

// Reads the 44-byte header; bytes missing from a short file read as zero.
bool readHeader(const QString& fileName, CoursewareHeader& header, qint64& fileSize)
{
    // Must come before the read, which may fill only part of the header.
    header.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    fileSize = file.size();
    file.read(header.data(), header.kSize);
    return true;
}

bool readableVersion(quint8 version)
{
    return version == FormatVersion::kObjectFiles || version == FormatVersion::kObjectTables;
}

} // namespace

bool CouldBeCourseware(const CoursewareHeader& header, qint64 fileSize)
{
    // Needed because readHeader accepts short files, whose missing fields read as zero.
    if (fileSize < header.kSize)
        return false;
    // Either mark is enough: a file without the signature passes on version 3 or 4, and one with
    // it passes on any version, leaving the version checks to the callers.
    if (!header.hasSignature() && !readableVersion(header.version()))
        return false;
    // The page table follows the header directly, so 3 pages need 44 + 3 * 76 = 272 bytes.
    // Versions below 3 skip this test and can still be answered as too old or as nothing to play.
    const qint64 tableEnd = header.kSize + qint64(PageEntry::kSize) * header.pageCount();
    return header.version() < FormatVersion::kObjectFiles || tableEnd <= fileSize;
}

bool CouldBeCoursewareFile(const QString& path)
{
    CoursewareHeader header;
    qint64 size = 0;
    return readHeader(path, header, size) && CouldBeCourseware(header, size);
}

bool CoursewareOpener::readRecognisedHeader(const QString& fileName, CoursewareHeader& header,
                                            Result& result)
{
    qint64 size = 0;
    if (!QFile::exists(fileName) || !readHeader(fileName, header, size))
        return false; // Missing
    if (!CouldBeCourseware(header, size)) {
        result.status = Status::NotCourseware;
        prompter_.showMessage(openerText(kTextBadFormat), MessageIcon::Error);
        return false;
    }
    return true;
}

bool CoursewareOpener::askPassword(const CoursewareHeader& header, const QString& failureText,
                                   QString& typed)
{
    const QByteArray stored = header.passwordDigest();
    if (stored.isEmpty())
        return true;
    PasswordRequest request;
    request.heading = QCoreApplication::translate("CoursewareOpener", "课件密码");
    request.label = QCoreApplication::translate("CoursewareOpener", "输入课件播放密码：");
    const auto answer = prompter_.askPassword(request);
    if (!answer || !PasswordMatches(*answer, stored)) {
        prompter_.showMessage(failureText, MessageIcon::Warning);
        return false;
    }
    typed = trimPassword(*answer);
    return true;
}

CoursewareOpener::Result CoursewareOpener::load(const QString& fileName, Result result,
                                                bool keepReadablePages)
{
    auto courseware = std::make_unique<TStreamZLibListV3ListV3>();
    courseware->progress = progress;
    const int loaded = courseware->LoadFromFile(fileName);
    if (loaded < 0) {
        result.status = Status::Malformed;
        if (keepReadablePages) {
            // The player plays what could be read; it tells the user itself.
            result.courseware = loadReadablePages(fileName);
            return result;
        }
        // The editor gives a damaged file the answer of an unknown format.
        prompter_.showMessage(openerText(kTextBadFormat), MessageIcon::Error);
        return result;
    }
    result.status = Status::Opened;
    result.courseware = std::move(courseware);
    return result;
}

CoursewareOpener::Result CoursewareOpener::OpenLocalCourseware(const QString& fileName)
{
    Result result;
    CoursewareHeader header;
    if (!readRecognisedHeader(fileName, header, result))
        return result;
    result.status = Status::Refused;
    if (!askPassword(header, openerText(kTextPlayerWrongPassword), result.password))
        return result;
    const quint8 version = header.version();
    if (version == FormatVersion::kNothingToPlay) {
        result.status = Status::NothingToPlay;
        return result;
    }
    if (version <= FormatVersion::kLastTooOld) {
        prompter_.showMessage(openerText(kTextPlayerTooOld), MessageIcon::Warning);
        return result;
    }
    return load(fileName, std::move(result), true);
}

CoursewareOpener::Result CoursewareOpener::OpenForEditing(const QString& fileName)
{
    Result result;
    CoursewareHeader header;
    if (!readRecognisedHeader(fileName, header, result))
        return result;
    result.status = Status::Refused;
    const quint8 version = header.version();
    if (version == FormatVersion::kNothingToPlay || version > FormatVersion::kObjectTables) {
        prompter_.showMessage(openerText(kTextBadFormat), MessageIcon::Error);
        return result;
    }
    if (version <= FormatVersion::kLastTooOld) {
        prompter_.showMessage(openerText(kTextEditorTooOld), MessageIcon::Warning);
        return result;
    }
    if (!askPassword(header, openerText(kTextEditorWrongPassword), result.password))
        return result;
    return load(fileName, std::move(result), false);
}

// Never returns null: a file that cannot be opened gives an empty courseware object.
std::unique_ptr<TStreamZLibListV3ListV3> loadReadablePages(const QString& fileName)
{
    auto courseware = std::make_unique<TStreamZLibListV3ListV3>();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return courseware;
    const int count = courseware->LoadIndex(file);
    // A count of zero or less skips the loop, leaving whatever LoadIndex set up.
    for (int i = 0; i < count; ++i) {
        if (!courseware->LoadPageBlob(file, i)) {
            // Drops the failing page and those after it: a failure at index 2 keeps pages 0 and 1.
            courseware->Pages.resize(static_cast<size_t>(i));
            break;
        }
    }
    return courseware;
}

} // namespace lsn
