#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lsn::authoring {

// Platform copies of many lessons, each written beside its source as the
// source's path followed by "p". One file that cannot be converted never
// stops the others: it is listed with the reason.
class BatchConversion
{
public:
    struct Failure
    {
        QString path;
        QString reason;
    };

    struct Result
    {
        QStringList written; // the copies, in the order of the sources
        std::vector<Failure> failures;
        bool cancelled = false;
    };

    static QString folderCaption(); // "请选择Lumo课件目录"
    static QString finishedText();  // "生成完毕。"
    // The text shown at the end: "生成完毕。", and the files that got no
    // copy with their reasons.
    static QString reportText(const Result& result);

    // Every lesson file under `folder`, breadth-first; nothing for a name
    // that is blank.
    static QStringList find(const QString& folder);

    // Converts `files` in order. After each file `afterEach` is told how
    // many are done and the copy written (empty when none); when it returns
    // false the batch ends there, as cancelled.
    static Result run(const QStringList& files,
                      const std::function<bool(int done, const QString& written)>& afterEach = {});

    // Why `path` got no copy.
    static QString failureReason(const QString& path);
};

} // namespace lsn::authoring
