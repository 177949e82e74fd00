#pragma once
// The Qt test classes of this program register themselves here; QtTestMain runs them all in one
// application object.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace ondravel {

using QtTestFactory = std::function<std::unique_ptr<QObject>()>;

std::vector<QtTestFactory>& QtTestClasses();

template <typename TestClass>
struct QtTestRegistration {
    QtTestRegistration() {
        QtTestClasses().push_back([] { return std::unique_ptr<QObject>(new TestClass); });
    }
};

}  // namespace ondravel
