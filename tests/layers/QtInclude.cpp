// Compiled as part of each layer above the platform, where it must fail: the toolkit's headers
// are not on their include path.
#include <QWidget>
