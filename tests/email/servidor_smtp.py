#!/usr/bin/python3
"""SMTP server for the e-mail tests, on 127.0.0.1.

Listens on a free port and prints "PORTA <n>" once it accepts connections. Modes: "implicito"
(TLS from the first byte), "starttls" (STARTTLS required before anything else) and "simples"
(plain). With --usuario and --senha, AUTH accepts that account alone and mail needs it.
Every message received is written, with its envelope and as Python's e-mail parser reads it,
to <pasta>/<n>.json. The server ends when its standard input closes.
"""

import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Gravador:
    def __init__(self, pasta):
        self.pasta = pasta
        self.contador = 0

    async def handle_DATA(self, server, session, envelope):
        self.contador += 1
        ssl_obj = server.transport.get_extra_info("ssl_object")
        bruto = envelope.original_content or envelope.content
        registro = {
            "remetente": envelope.mail_from,
            "destinatarios": list(envelope.rcpt_tos),
            "tls": ssl_obj is not None,
            "versaoTls": ssl_obj.version() if ssl_obj is not None else "",
            "autenticado": bool(session.authenticated),
            "bruto": bruto.decode("latin-1"),
        }
        registro.update(analisa(bruto))
        destino = os.path.join(self.pasta, "%03d.json" % self.contador)
        with open(destino + ".tmp", "w", encoding="utf-8") as f:
            json.dump(registro, f, ensure_ascii=False, indent=1)
        os.replace(destino + ".tmp", destino)
        return "250 OK"


def analisa(bruto):
    msg = email.message_from_bytes(bruto, policy=email.policy.default)
    cabecalhos = [[nome, str(valor)] for nome, valor in msg.items()]
    partes = []
    if msg.is_multipart():
        lista = msg.iter_parts()
    else:
        # A multipart without any part (only its closing boundary) holds nothing.
        lista = [] if msg.get_content_maintype() == "multipart" else [msg]
    for parte in lista:
        dados = parte.get_payload(decode=True) or b""
        item = {
            "tipo": parte.get_content_type(),
            "charset": parte.get_param("charset") or "",
            "codificacao": parte.get("Content-Transfer-Encoding", ""),
            "disposicao": parte.get_content_disposition() or "",
            "arquivo": parte.get_filename() or "",
            "dados": base64.b64encode(dados).decode("ascii"),
        }
        if parte.get_content_maintype() == "text":
            item["texto"] = parte.get_content()
        partes.append(item)
    return {"cabecalhos": cabecalhos, "tipo": msg.get_content_type(), "partes": partes}


def autenticador(usuario, senha):
    def verifica(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == usuario.encode() and auth_data.password == senha.encode())
        return AuthResult(success=ok, handled=False)
    return verifica


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--modo", choices=["implicito", "starttls", "simples"], required=True)
    p.add_argument("--pasta", required=True)
    p.add_argument("--certificado")
    p.add_argument("--chave")
    p.add_argument("--usuario")
    p.add_argument("--senha")
    a = p.parse_args()
    # AUTH without STARTTLS is fine here: in the implicit mode the whole connection is TLS already.
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    logging.getLogger("mail.log").setLevel(logging.ERROR)

    contexto = None
    if a.modo != "simples":
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(a.certificado, a.chave)

    opcoes = {"hostname": "teste.grelhix", "auth_require_tls": a.modo == "starttls"}
    if a.modo == "starttls":
        opcoes.update(tls_context=contexto, require_starttls=True)
    if a.usuario is not None:
        opcoes.update(authenticator=autenticador(a.usuario, a.senha or ""), auth_required=True)

    gravador = Gravador(a.pasta)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    servidor = loop.run_until_complete(loop.create_server(
        lambda: SMTP(gravador, loop=loop, **opcoes), host="127.0.0.1", port=0,
        ssl=contexto if a.modo == "implicito" else None))
    print("PORTA %d" % servidor.sockets[0].getsockname()[1], flush=True)

    def espera_fim():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)
    threading.Thread(target=espera_fim, daemon=True).start()
    loop.run_forever()


if __name__ == "__main__":
    main()
