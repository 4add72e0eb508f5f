#!/usr/bin/python3
"""corvanta-report --enviar-para against real SMTP servers on 127.0.0.1 (aiosmtpd): what arrives,
read back with Python's email parser, and what a refusing server leaves behind.

Usage: envio_email_test.py CORVANTA_REPORT CORVANTA_DB
"""
import email
import email.policy
import logging
import email.utils
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import unittest
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

REPORT = DB_TOOL = None
USUARIO = "relatorios@empresa.example"
SENHA = "s3nha-do-smtp ç"
SENHA_DB = "senha-do-lote"
PERIODO = "01/01/2025:31/12/2027"
DESCONHECIDO = "ninguem@desconhecido.example"


def porta_livre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Caixa:
    """The handler: keeps what arrives, refuses the unknown domain's recipients."""

    def __init__(self):
        self.recebidas = []

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.endswith("@desconhecido.example"):
            return "550 5.1.1 <%s>: caixa postal desconhecida" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.recebidas.append(envelope)
        return "250 OK"


def autentica(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == USUARIO.encode()
          and auth_data.password == SENHA.encode())
    return AuthResult(success=ok, handled=False)


class EnvioEmail(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pasta = tempfile.mkdtemp(prefix="corvanta-email-")
        cls.banco = os.path.join(cls.pasta, "demo.db")
        subprocess.run([DB_TOOL, "create", cls.banco, "--titles", "60", "--anchor", "30/06/2026",
                        "--password", SENHA_DB], check=True, capture_output=True)
        # A throwaway certificate for 127.0.0.1, its own authority.
        cls.certificado = os.path.join(cls.pasta, "smtp.pem")
        chave = os.path.join(cls.pasta, "smtp.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                        chave, "-out", cls.certificado], check=True, capture_output=True)
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(cls.certificado, chave)

        cls.caixa = Caixa()
        cls.servidores = []

        def inicia(**parametros):
            controle = Controller(cls.caixa, hostname="127.0.0.1", port=porta_livre(),
                                  **parametros)
            controle.start()
            cls.servidores.append(controle)
            return controle.port

        cls.porta_starttls = inicia(tls_context=contexto, require_starttls=True,
                                    authenticator=autentica, auth_required=True)
        # aiosmtpd offers AUTH only after its own STARTTLS unless told that TLS is there already.
        cls.porta_tls = inicia(ssl_context=contexto, authenticator=autentica, auth_required=True,
                               auth_require_tls=False)
        cls.porta_simples = inicia()

    @classmethod
    def tearDownClass(cls):
        for controle in cls.servidores:
            controle.stop()
        shutil.rmtree(cls.pasta, ignore_errors=True)

    def setUp(self):
        self.caixa.recebidas.clear()
        self.saida = tempfile.mkdtemp(dir=self.pasta)

    def ambiente(self, **smtp):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("CORVANTA_SMTP_") and k != "CREDENTIALS_DIRECTORY"}
        env["CORVANTA_DB_PASSWORD"] = SENHA_DB
        # No settings file of the machine's user leaks in.
        env["CORVANTA_REPORT_SETTINGS"] = os.path.join(self.pasta, "nenhum.ini")
        base = {"SERVER": "127.0.0.1", "PORT": str(self.porta_starttls), "USER": USUARIO,
                "PASSWORD": SENHA, "CA_FILE": self.certificado}
        base.update(smtp)
        for chave, valor in base.items():
            if valor is not None:
                env["CORVANTA_SMTP_" + chave] = valor
        return env

    def roda(self, argumentos, env):
        processo = subprocess.run([REPORT, "--db", self.banco, "--periodo", PERIODO,
                                   "--situacao", "todos"] + argumentos, env=env,
                                  capture_output=True, timeout=120)
        return processo.returncode, processo.stderr.decode()

    def arquivo(self, nome):
        return os.path.join(self.saida, nome)

    def le(self, nome):
        with open(self.arquivo(nome), "rb") as f:
            return f.read()

    def confere_cabecalho(self, bruto):
        cabecalho = bruto.split(b"\r\n\r\n", 1)[0]
        self.assertTrue(cabecalho.isascii(), cabecalho)
        for linha in cabecalho.split(b"\r\n"):
            self.assertLessEqual(len(linha), 998, linha)
        mensagem = email.message_from_bytes(bruto, policy=email.policy.default)
        for parte in mensagem.walk():
            self.assertEqual(list(parte.defects), [], parte.get_content_type())
        self.assertEqual(mensagem["MIME-Version"], "1.0")
        self.assertIsNotNone(email.utils.parsedate_to_datetime(mensagem["Date"]))
        self.assertRegex(mensagem["Message-ID"], r"^<[^<>@\s]+@empresa\.example>$")
        return mensagem

    def anexos(self, mensagem):
        return {parte.get_filename(): parte for parte in mensagem.iter_attachments()}

    def test_starttls_entrega_pdf_e_planilha_com_nomes_e_assunto_fora_do_ascii(self):
        pdf = "Títulos à receber — junho.pdf"
        xlsx = ("relatório de títulos a receber por cliente e vencimento — São Paulo, "
                "junho de 2026 (versão final).xlsx")
        assunto = "Títulos a receber — fechamento de junho/2026: ação necessária ✓ " * 2
        status, erro = self.roda(["--pdf", self.arquivo(pdf), "--xlsx", self.arquivo(xlsx),
                                  "--language", "es", "--enviar-para",
                                  "financeiro@empresa.example, diretoria@empresa.example",
                                  "--assunto", assunto], self.ambiente())
        self.assertEqual(status, 0, erro)
        self.assertNotIn(SENHA, erro)
        self.assertEqual(len(self.caixa.recebidas), 1)
        envelope = self.caixa.recebidas[0]
        self.assertEqual(envelope.mail_from, USUARIO)
        self.assertEqual(envelope.rcpt_tos,
                         ["financeiro@empresa.example", "diretoria@empresa.example"])

        mensagem = self.confere_cabecalho(envelope.original_content)
        self.assertEqual(str(mensagem["Subject"]), assunto.strip())
        self.assertEqual(mensagem["From"].addresses[0].addr_spec, USUARIO)
        self.assertEqual([a.addr_spec for a in mensagem["To"].addresses],
                         ["financeiro@empresa.example", "diretoria@empresa.example"])

        anexos = self.anexos(mensagem)
        self.assertEqual(set(anexos), {pdf, xlsx})
        self.assertEqual(anexos[pdf].get_content_type(), "application/pdf")
        self.assertEqual(anexos[xlsx].get_content_type(),
                         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        self.assertEqual(anexos[pdf].get_content(), self.le(pdf))
        self.assertEqual(anexos[xlsx].get_content(), self.le(xlsx))

        texto = mensagem.get_body(("plain",)).get_content().replace("\r\n", "\n")
        paginas = subprocess.run(["pdfinfo", self.arquivo(pdf)], capture_output=True, text=True,
                                 check=True).stdout
        numero = next(l.split()[-1] for l in paginas.splitlines() if l.startswith("Pages:"))
        self.assertIn('Adjunto el informe "Relatório Títulos Receber Geral"', texto)
        self.assertIn("Páginas: %s\n" % numero, texto)
        self.assertIn("Período Vencimento: 01/01/2025 a 31/12/2027", texto)
        self.assertIn("Liquidados: Sí", texto)
        self.assertIn("Adjuntos: %s, %s" % (pdf, xlsx), texto)

    def test_tls_desde_o_inicio_e_smtp_simples_so_quando_pedido(self):
        casos = [
            ("tls", self.porta_tls, USUARIO, SENHA),
            ("none", self.porta_simples, None, None),
        ]
        for seguranca, porta, usuario, senha in casos:
            with self.subTest(seguranca=seguranca):
                self.caixa.recebidas.clear()
                status, erro = self.roda(
                    ["--csv", self.arquivo("titulos.csv"), "--enviar-para", "a@empresa.example"],
                    self.ambiente(SECURITY=seguranca, PORT=str(porta), USER=usuario,
                                  PASSWORD=senha, FROM=USUARIO))
                self.assertEqual(status, 0, erro)
                self.assertEqual(len(self.caixa.recebidas), 1)
                mensagem = self.confere_cabecalho(self.caixa.recebidas[0].original_content)
                self.assertEqual(mensagem["Subject"], "Relatório Títulos Receber Geral")
                anexo = self.anexos(mensagem)["titulos.csv"]
                self.assertEqual(anexo.get_content_type(), "text/csv")
                self.assertEqual(anexo.get_payload(decode=True), self.le("titulos.csv"))
                self.assertIn("Segue o relatório", mensagem.get_body(("plain",)).get_content())

    def test_servidor_que_recusa_deixa_os_arquivos_e_sai_com_4(self):
        casos = [
            ("senha errada", {"PASSWORD": "outra"}, "a@empresa.example",
             'recusou o usuário "%s" ou a senha' % USUARIO),
            ("destinatário desconhecido", {}, "a@empresa.example," + DESCONHECIDO,
             "caixa postal desconhecida"),
            ("servidor fora do ar", {"PORT": str(porta_livre())}, "a@empresa.example",
             "não foi possível conectar ao servidor de e-mail 127.0.0.1:"),
            ("sem STARTTLS", {"PORT": str(self.porta_simples)}, "a@empresa.example",
             "não oferece STARTTLS"),
            ("autoridade desconhecida", {"CA_FILE": None}, "a@empresa.example",
             "certificado do servidor de e-mail"),
        ]
        for nome, smtp, para, motivo in casos:
            with self.subTest(nome):
                self.caixa.recebidas.clear()
                pdf = self.arquivo(nome + ".pdf")
                status, erro = self.roda(["--pdf", pdf, "--enviar-para", para],
                                         self.ambiente(**smtp))
                self.assertEqual(status, 4, erro)
                self.assertIn("e-mail não enviado; os arquivos ficam gravados", erro)
                self.assertIn(motivo, erro)
                self.assertNotIn(SENHA, erro)
                self.assertNotIn("outra", erro)
                self.assertEqual(self.caixa.recebidas, [])
                with open(pdf, "rb") as f:
                    self.assertTrue(f.read(5) == b"%PDF-")

    def test_configuracao_do_arquivo_e_senha_em_arquivo_privado(self):
        configuracao = os.path.join(self.saida, "corvanta-report.ini")
        with open(configuracao, "w") as f:
            f.write("[Smtp]\nServer=127.0.0.1\nPort=%d\nSecurity=tls\nUser=%s\nCaFile=%s\n"
                    % (self.porta_tls, USUARIO, self.certificado))
        senha = os.path.join(self.saida, "senha")
        with open(os.open(senha, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(SENHA + "\n")
        env = self.ambiente(SERVER=None, PORT=None, USER=None, PASSWORD=None, CA_FILE=None,
                            PASSWORD_FILE=senha)
        env["CORVANTA_REPORT_SETTINGS"] = configuracao
        status, erro = self.roda(["--pdf", self.arquivo("r.pdf"), "--enviar-para",
                                  "a@empresa.example"], env)
        self.assertEqual(status, 0, erro)
        self.assertEqual(len(self.caixa.recebidas), 1)

        # The same from systemd's credentials folder.
        credenciais = os.path.join(self.saida, "credenciais")
        os.mkdir(credenciais, 0o700)
        shutil.copy(senha, os.path.join(credenciais, "smtp-password"))
        del env["CORVANTA_SMTP_PASSWORD_FILE"]
        env["CREDENTIALS_DIRECTORY"] = credenciais
        status, erro = self.roda(["--pdf", self.arquivo("r.pdf"), "--enviar-para",
                                  "a@empresa.example"], env)
        self.assertEqual(status, 0, erro)
        self.assertEqual(len(self.caixa.recebidas), 2)

    def test_configuracao_incompleta_ou_insegura_recusada_antes_de_gravar(self):
        senha_aberta = os.path.join(self.saida, "senha-aberta")
        with open(os.open(senha_aberta, os.O_WRONLY | os.O_CREAT, 0o644), "w") as f:
            f.write(SENHA)
        os.chmod(senha_aberta, 0o644)
        casos = [
            ({"SERVER": None}, "falta o servidor de e-mail"),
            ({"PASSWORD": None}, 'falta a senha do usuário "%s"' % USUARIO),
            ({"PASSWORD": None, "PASSWORD_FILE": senha_aberta}, "chmod 600"),
            ({"SECURITY": "none"}, "sem TLS (Security none) não recebe usuário e senha"),
            ({"SECURITY": "ssl"}, 'CORVANTA_SMTP_SECURITY: "ssl" não é um de'),
            ({"SERVER": "smtp.example/x@y"}, "não é um nome de servidor"),
        ]
        for smtp, motivo in casos:
            with self.subTest(smtp):
                pdf = self.arquivo("nada.pdf")
                status, erro = self.roda(["--pdf", pdf, "--enviar-para", "a@empresa.example"],
                                         self.ambiente(**smtp))
                self.assertEqual(status, 4, erro)
                self.assertIn(motivo, erro)
                self.assertNotIn(SENHA, erro)
                self.assertFalse(os.path.exists(pdf))

    def test_opcoes_recusadas(self):
        casos = [
            (["--pdf", self.arquivo("x.pdf"), "--enviar-para", "financeiro"], "não é um endereço"),
            (["--pdf", self.arquivo("x.pdf"), "--enviar-para", "a@b.example\r\nRCPT TO:<c@d>"],
             "não é um endereço"),
            (["--pdf", "-", "--enviar-para", "a@empresa.example"], "saída padrão"),
            (["--pdf", self.arquivo("x.pdf"), "--assunto", "x"], "só com --enviar-para"),
        ]
        for argumentos, motivo in casos:
            with self.subTest(argumentos):
                status, erro = self.roda(argumentos, self.ambiente())
                self.assertEqual(status, 2, erro)
                self.assertIn(motivo, erro)
                self.assertFalse(os.path.exists(self.arquivo("x.pdf")))


if __name__ == "__main__":
    # The servers' own log of the sessions the refusal cases break off on purpose.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore", DeprecationWarning)
    warnings.filterwarnings("ignore", "Requiring AUTH while not requiring TLS")
    REPORT, DB_TOOL = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
