#pragma once

#include "ConfiguracaoSmtp.h"
#include "MensagemEmail.h"

// Sends the mail through the server of `configuracao` with libcurl's SMTP: STARTTLS required
// (or TLS from the start, or plain SMTP when the settings say so), the server's certificate and
// name always checked, and every recipient required (one that the server refuses fails the
// whole mail). Throws FalhaEnvio with the reason and, where the server gave one, its reply.
void EnviaSmtp(const ConfiguracaoSmtp& configuracao, const MensagemEmail& mensagem);
