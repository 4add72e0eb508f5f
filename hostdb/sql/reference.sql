-- Reference rows every host database starts with.

INSERT INTO ZENTA__RELOGIO_SERVIDOR (ID, DESLOCAMENTO_SEGUNDOS, DATA_FIXA) VALUES (1, 0, NULL);

-- The message catalogue: user texts for the failures a user can meet.
INSERT INTO ZENTA__MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES
 (10, '*ORA-00001*', 'Registro já cadastrado.' || char(10) || 'Verifique os dados informados.'),
 (20, '*ORA-02292*', 'Este registro possui registros dependentes e não pode ser excluído.'),
 (30, '*ORA-02291*', 'Registro relacionado não encontrado.' || char(10) || 'Verifique os códigos informados.'),
 (40, '*ORA-01400*', 'Campo obrigatório não informado.'),
 (50, '*ORA-01017*', 'Usuário ou senha inválidos.'),
 (60, '*ORA-01012*', 'A sessão com o banco de dados não está conectada.'),
 (70, '*ORA-01722*', 'Número inválido.' || char(10) || 'Verifique os valores informados.'),
 (80, '*ORA-018[0-9][0-9]*', 'Data inválida.' || char(10) || 'Informe a data no formato dd/mm/aaaa.'),
 (90, '*ORA-20001*', 'Empresa não cadastrada.'),
 (100, '*ORA-20002*', 'Usuário sem permissão de acesso à empresa.'),
 (110, '*database is locked*', 'O banco de dados está ocupado por outra operação.' || char(10) || 'Tente novamente em instantes.'),
 (120, '*no such table*', 'Objeto do banco de dados não encontrado.' || char(10) || 'Contate o suporte.'),
 (130, '*no such column*', 'Objeto do banco de dados não encontrado.' || char(10) || 'Contate o suporte.');
