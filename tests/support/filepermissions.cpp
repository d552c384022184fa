/*
 * Drops the discretionary-access overrides from the thread's effective capability set through raw
 * capget and capset calls. The constructor acts and records the previous effective word only when
 * an override is held; the destructor restores that word only if the drop succeeded.
 */
#include "support/filepermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The calling thread's capabilities; both overrides live in the low word.
bool capabilities(__user_cap_header_struct *header, __user_cap_data_struct *data)
{
    *header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, header, data) == 0;
}

bool setEffective(unsigned effective)
{
    __user_cap_header_struct header{};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!capabilities(&header, data))
        return false;
    // Only the effective word changes; the permitted and inheritable words go back to capset as
    // capget returned them.
    data[0].effective = effective;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FilePermissions::FilePermissions()
{
    __user_cap_header_struct header{};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!capabilities(&header, data) || (data[0].effective & overrides) == 0)
        return;
    before = data[0].effective;
    dropped = setEffective(before & ~overrides);
}

FilePermissions::~FilePermissions()
{
    if (dropped)
        setEffective(before);
}
