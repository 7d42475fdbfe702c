"""An SMTP server for tests: records every accepted message in its folder,
and each connection's opening and closing in connections.log ("opened" and
"closed", one a line) so that a test can see when no client is connected.

Usage: smtp-server.py PORT DIR CONFIG_JSON
CONFIG_JSON: {"tls": "implicit"|"starttls", "cert": file, "key": file,
              "users": {"name": "password"}, "refuse": [addresses], "size": bytes,
              "dataReplyDelay": seconds to wait, message recorded, before accepting it}
"""
import asyncio
import json
import os
import signal
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

port, folder, config = int(sys.argv[1]), sys.argv[2], json.loads(sys.argv[3])
os.makedirs(os.path.join(folder, "messages"), exist_ok=True)
users = config.get("users", {})
refused = {a.lower() for a in config.get("refuse", [])}


class Recorder:
    def __init__(self):
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.append(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(folder, "messages", "%04d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        # The record is what the test polls for: it appears whole, under its
        # final name, only once written.
        with open(base + ".json.part", "w") as f:
            json.dump(
                {
                    "from": envelope.mail_from,
                    "to": envelope.rcpt_tos,
                    "mailOptions": envelope.mail_options,
                    "rcptOptions": envelope.rcpt_options,
                    "login": session.auth_data if isinstance(session.auth_data, str) else None,
                },
                f,
            )
        os.replace(base + ".json.part", base + ".json")
        # Recorded but not yet answered: a client stopped now cannot know it was delivered.
        await asyncio.sleep(config.get("dataReplyDelay", 0))
        return "250 2.0.0 Message accepted"


def current_users():
    # The accounts as they stand at this login: a test may change a password
    # while the server runs (users.json beside the messages).
    try:
        with open(os.path.join(folder, "users.json")) as f:
            return json.load(f)
    except FileNotFoundError:
        return users


def authenticator(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword):
        login, password = auth_data.login.decode(), auth_data.password.decode()
        if current_users().get(login) == password:
            return AuthResult(success=True, auth_data=login)
    return AuthResult(success=False, handled=False)


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(config["cert"], config["key"])
kwargs = dict(
    hostname="127.0.0.1",
    port=port,
    authenticator=authenticator,
    auth_required=bool(users),
    # Implicit TLS is TLS from the first byte: logins are offered at once.
    auth_require_tls=config.get("tls") != "implicit",
    data_size_limit=config.get("size", 10 * 1024 * 1024),
    decode_data=False,
)
if config.get("tls") == "implicit":
    kwargs["ssl_context"] = context
else:
    kwargs["tls_context"] = context
    kwargs["require_starttls"] = True

def note_connection(event):
    with open(os.path.join(folder, "connections.log"), "a") as f:
        f.write(event + "\n")


class NotedSMTP(SMTP):
    """One a connection; STARTTLS makes a second connection_made on the same one."""

    opened = closed = False

    def connection_made(self, transport):
        if not self.opened:
            self.opened = True
            note_connection("opened")
        super().connection_made(transport)

    def connection_lost(self, error):
        super().connection_lost(error)
        if not self.closed:
            self.closed = True
            note_connection("closed")


class NotedController(Controller):
    def factory(self):
        return NotedSMTP(self.handler, **self.SMTP_kwargs)


controller = NotedController(Recorder(), **kwargs)
controller.start()
loop = asyncio.new_event_loop()
stop = asyncio.Event()
for sig in (signal.SIGTERM, signal.SIGINT):
    loop.add_signal_handler(sig, stop.set)
loop.run_until_complete(stop.wait())
controller.stop()
