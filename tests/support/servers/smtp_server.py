"""A real SMTP server on 127.0.0.1 for the mail tests (aiosmtpd).

Modes: plain (no TLS), starttls (STARTTLS offered and required), tls
(implicit TLS), stall (greets, then says nothing more). Every accepted
message is saved as <out>/<n>.eml with <out>/<n>.json holding the envelope
and the login. Recipients beginning with "refused" are refused. Prints the
port on its first line of output.
"""
import argparse
import asyncio
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Saver:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused"):
            return "550 5.1.1 no such mailbox"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        data = getattr(session, "auth_data", None)
        login = data.login.decode() if session.authenticated and isinstance(data, LoginPassword) else ""
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "login": login}, f)
        return "250 OK saved"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--out", required=True)
    a = p.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and \
            auth_data.login.decode() == a.user and auth_data.password.decode() == a.password
        # handled=False: aiosmtpd itself answers 535 for a wrong password.
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    context = None
    if a.mode in ("starttls", "tls"):
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    handler = Saver(a.out)

    def factory():
        kwargs = dict(authenticator=authenticator, auth_required=bool(a.user), auth_require_tls=a.mode == "starttls")
        if a.mode == "starttls":
            kwargs.update(tls_context=context, require_starttls=True)
        return SMTP(handler, hostname="127.0.0.1", **kwargs)

    class Stall(asyncio.Protocol):
        def connection_made(self, transport):
            transport.write(b"220 127.0.0.1 ESMTP\r\n")

    async def serve():
        loop = asyncio.get_running_loop()
        if a.mode == "stall":
            server = await loop.create_server(Stall, "127.0.0.1", 0)
        else:
            server = await loop.create_server(factory, "127.0.0.1", 0, ssl=context if a.mode == "tls" else None)
        print(server.sockets[0].getsockname()[1], flush=True)
        async with server:
            await server.serve_forever()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
