-- The clip database: the six tables the program and the playout side share.
-- Date-times are kept as ISO 8601 text ("yyyy-MM-dd HH:mm:ss"), which sorts and compares in order.

CREATE TABLE clips (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  CODIGO   VARCHAR(25),
  TIPO     VARCHAR(30),
  TITULO   VARCHAR(50),
  CUE_IN   DOUBLE,
  CUE_OUT  DOUBLE,
  ARQUIVO  VARCHAR(255),
  CLIENTE  VARCHAR(100),
  INFO     VARCHAR(255),
  GRAFICO  VARCHAR(255),
  DETALHE  TEXT,
  FORMATO  VARCHAR(255),
  DATA     DATETIME,
  VALIDADE SMALLINT
);
CREATE INDEX clips_codigo ON clips (CODIGO);

CREATE TABLE tipos (
  ID              INTEGER PRIMARY KEY AUTOINCREMENT,
  TIPO            VARCHAR(15),
  DIRETORIO       VARCHAR(255),
  FONT_COLOR      VARCHAR(255),
  FONT_BACK_COLOR VARCHAR(255)
);

CREATE TABLE clientes (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  CLIENTE VARCHAR(45)
);

CREATE TABLE programas (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  ORDEM     INTEGER,
  PROGRAMA  VARCHAR(50),
  MNPGM     VARCHAR(20),
  DIASEMANA VARCHAR(30)
);

CREATE TABLE usuarios (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  NOME    VARCHAR(255),
  USUARIO VARCHAR(255),
  SENHA   VARCHAR(255),
  NIVEL   VARCHAR(255)
);

CREATE TABLE log (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  PROGRAMA VARCHAR(45),
  TITULO   VARCHAR(50),
  DURACAO  VARCHAR(20),
  EXIBIDO  VARCHAR(20),
  HORARIO  DATETIME,
  CLIENTE  VARCHAR(45),
  USUARIO  VARCHAR(20)
);
CREATE INDEX log_horario ON log (HORARIO);

-- The six default clip types, without a folder.
INSERT INTO tipos (TIPO, DIRETORIO, FONT_COLOR, FONT_BACK_COLOR) VALUES
  ('CH', '', 'clblack', 'clyellow'),
  ('CP', '', 'clyellow', 'clred'),
  ('PT', '', 'clblack', 'cllime'),
  ('VH', '', 'clwhite', 'clblue'),
  ('CC', '', 'clblack', 'clFuchsia'),
  ('ST', '', 'clblack', 'clgreen');
