#include "content/showroom.h"

namespace ts::content {

// The panel's widgets come from the interface toolkit, which this build does not have yet;
// the showroom already calls this with the root object they will hang under.
void BuildShowroomPanel(GameObject& /*root*/) {}

}  // namespace ts::content
