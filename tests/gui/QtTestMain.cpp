// Runs every registered Qt test class in the window program's own application object, on the
// offscreen platform unless another one is asked for.

#include <QTest>
#include <cstdlib>

#include "QtTestRegistry.h"
#include "gui/OndravelApplication.h"

using namespace ondravel;

std::vector<QtTestFactory>& ondravel::QtTestClasses() {
    static std::vector<QtTestFactory> classes;
    return classes;
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    OndravelApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    int failed = 0;
    for (const QtTestFactory& make : QtTestClasses()) {
        std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}
