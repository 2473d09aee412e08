#pragma once

#include <QString>
#include <QStringList>

#include "platform/settings.h"

// The maker's addresses that the frame's help menu, the about window and the
// welcome window offer: configuration, kept when looks are reset.
namespace MakerAddresses {

Setting<QString> webSite();
Setting<QString> messengerLink();
Setting<QString> supportAddress();

// The subject of a question to the support address.
QString mailSubject();
// The texts "SendEMail" is started with for a question to the support
// address: the recipient, the subject and an empty body.
QStringList supportMailParams();

} // namespace MakerAddresses
