// Registration of the object model's procedure tables with the broker.
#ifndef KOVHOST_POS_PROCS_H
#define KOVHOST_POS_PROCS_H

namespace kovhost::pos {

void RegisterScalarProcs();     // numbers, strings, Unicode strings, binary data
void RegisterContainerProcs();  // arrays, dictionaries, iterators
void RegisterValueMethods();    // Clone, IsEqual, GetType by each value's signature
void RegisterStaticsProcs();    // the text notation and debug dumps
void RegisterValidatorProcs();

}  // namespace kovhost::pos

#endif
