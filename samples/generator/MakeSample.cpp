// Writes the narrated demo lesson shipped in samples/: handwriting from real
// stroke data and a page of figures, each page spoken by espeak-ng in
// Mandarin while it is drawn.
//
//   lsn-make-sample HANDWRITING.json OUT.lsn
//
// The same input gives the same file wherever espeak-ng gives the same sound.

#include "DemoLesson.h"
#include "Espeak.h"
#include "Handwriting.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QGuiApplication>
#include <cstdio>

using namespace lsn;
using namespace lsn::samples;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lsn-make-sample HANDWRITING.json OUT.lsn\n");
        return 2;
    }
    Handwriting hand;
    if (!hand.load(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "lsn-make-sample: cannot read handwriting from %s\n", argv[1]);
        return 2;
    }
    Espeak speech;
    TStreamZLibListV3ListV3 courseware;
    QString error;
    if (!buildDemoLesson(courseware, hand, speech, &error)) {
        std::fprintf(stderr, "lsn-make-sample: %s\n", qPrintable(error));
        return 2;
    }
    if (!courseware.SaveToFile(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "lsn-make-sample: %s\n", qPrintable(courseware.errorString()));
        return 1;
    }
    return 0;
}
