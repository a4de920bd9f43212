#include "app/batch_response.h"

#include "model/command_error.h"

namespace modal {

void RunResponseCommand(ModelState&, const ParameterSource&, const CommandLine&, BatchHost&,
                        const PlotWriter&) {
    throw CommandError("Переходный процесс в этой сборке пока не рассчитывается");
}

}  // namespace modal
