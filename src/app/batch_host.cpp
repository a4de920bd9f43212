#include "app/batch_host.h"

namespace modal {

void BatchHost::appendLine(const std::string& line) {
    out_ << line << '\n';
}

}  // namespace modal
