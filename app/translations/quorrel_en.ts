<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Alerts</name>
    <message>
        <source>告警：%1 最后由离线的网关 %2 听到：%1 的离开暂不计时，直到它再被听到或 %2 回来</source>
        <comment>alerts: %1 was last heard by %2, now offline: its absence waits until it is heard or %2 is back</comment>
        <translation>alerts: %1 was last heard by %2, now offline: its absence waits until it is heard or %2 is back</translation>
    </message>
    <message>
        <source>告警：%1 的离开重新计时</source>
        <comment>alerts: the absence of %1 counts again</comment>
        <translation>alerts: the absence of %1 counts again</translation>
    </message>
</context>
<context>
    <name>Capture</name>
    <message>
        <source>，</source>
        <comment>, </comment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 个广播被截短以放入报告</source>
        <comment>%1 advert cut to fit a report</comment>
        <translation>%1 advert cut to fit a report</translation>
    </message>
    <message>
        <source>%1 个广播被截短以放入报告</source>
        <comment>%1 adverts cut to fit a report</comment>
        <translation>%1 adverts cut to fit a report</translation>
    </message>
    <message>
        <source>跳过 %1 个 CRC 错误的包</source>
        <comment>%1 packet with a bad CRC skipped</comment>
        <translation>%1 packet with a bad CRC skipped</translation>
    </message>
    <message>
        <source>跳过 %1 个 CRC 错误的包</source>
        <comment>%1 packets with a bad CRC skipped</comment>
        <translation>%1 packets with a bad CRC skipped</translation>
    </message>
    <message>
        <source>跳过 %1 个长度不可能的包</source>
        <comment>%1 packet of an impossible length skipped</comment>
        <translation>%1 packet of an impossible length skipped</translation>
    </message>
    <message>
        <source>跳过 %1 个长度不可能的包</source>
        <comment>%1 packets of an impossible length skipped</comment>
        <translation>%1 packets of an impossible length skipped</translation>
    </message>
    <message>
        <source>捕获：无法创建 %1，本次会话不录制</source>
        <comment>Capture: cannot create %1; this session is not recorded</comment>
        <translation>Capture: cannot create %1; this session is not recorded</translation>
    </message>
    <message>
        <source>捕获：无法录制本次会话：%1</source>
        <comment>Capture: cannot record this session: %1</comment>
        <translation>Capture: cannot record this session: %1</translation>
    </message>
    <message>
        <source>捕获：本次会话录制到 %1</source>
        <comment>Capture: recording this session to %1</comment>
        <translation>Capture: recording this session to %1</translation>
    </message>
    <message>
        <source>捕获：已删除超出 2 GiB 的 %1 个最早的会话捕获</source>
        <comment>Capture: deleted %1 oldest session captures beyond 2 GiB</comment>
        <translation>Capture: deleted %1 oldest session captures beyond 2 GiB</translation>
    </message>
    <message>
        <source>捕获：正在回放 %1</source>
        <comment>Capture: replaying %1</comment>
        <translation>Capture: replaying %1</translation>
    </message>
    <message>
        <source>捕获：已回放 %1 个报告%2</source>
        <comment>Capture: replayed %1 reports%2</comment>
        <translation>Capture: replayed %1 reports%2</translation>
    </message>
    <message>
        <source>捕获：%1</source>
        <comment>Capture: %1</comment>
        <translation>Capture: %1</translation>
    </message>
    <message>
        <source>捕获：本次会话已保存到 %1</source>
        <comment>Capture: session saved to %1</comment>
        <translation>Capture: session saved to %1</translation>
    </message>
    <message>
        <source>捕获：无法把本次会话保存到 %1</source>
        <comment>Capture: cannot save the session to %1</comment>
        <translation>Capture: cannot save the session to %1</translation>
    </message>
    <message>
        <source>%1：无法打开：%2</source>
        <comment>%1: cannot open: %2</comment>
        <translation>%1: cannot open: %2</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>无法保存“%1”：%2</source>
        <comment>Cannot save &quot;%1&quot;: %2</comment>
        <translation>Cannot save &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>ExportMessages</name>
    <message>
        <source>启动 Excel 出错, 可能是没有安装Excel.</source>
        <translation>Excel could not be started; it may not be installed.</translation>
    </message>
</context>
<context>
    <name>Fleet</name>
    <message>
        <source>丢弃了网关群的 %1 个报告：控制台跟不上</source>
        <comment>%1 of the fleet&apos;s reports dropped: the console fell behind</comment>
        <translation>%1 of the fleet&apos;s reports dropped: the console fell behind</translation>
    </message>
    <message>
        <source>拒收 %1 个报告：数值不可能</source>
        <comment>%1 reports refused: impossible values</comment>
        <translation>%1 reports refused: impossible values</translation>
    </message>
    <message>
        <source>拒收 %1 条消息：无法读取</source>
        <comment>%1 messages refused: unreadable</comment>
        <translation>%1 messages refused: unreadable</translation>
    </message>
    <message>
        <source>拒收 %1 个报告：扫描器多于控制台所能保留的</source>
        <comment>%1 reports refused: more scanners than the console keeps</comment>
        <translation>%1 reports refused: more scanners than the console keeps</translation>
    </message>
    <message>
        <source>拒收 %1 条消息：网关多于控制台所能保留的</source>
        <comment>%1 messages refused: more gateways than the console keeps</comment>
        <translation>%1 messages refused: more gateways than the console keeps</translation>
    </message>
    <message>
        <source>；</source>
        <comment>; </comment>
        <translation>; </translation>
    </message>
    <message>
        <source>网关群 %1：未接收</source>
        <comment>fleet %1: not taken</comment>
        <translation>fleet %1: not taken</translation>
    </message>
    <message>
        <source>网关群 %1：%2 个网关</source>
        <comment>fleet %1: %2 gateways</comment>
        <translation>fleet %1: %2 gateways</translation>
    </message>
    <message>
        <source>网关群 %1（连接中）：%2 个网关</source>
        <comment>fleet %1 (connecting): %2 gateways</comment>
        <translation>fleet %1 (connecting): %2 gateways</translation>
    </message>
    <message>
        <source>，离线：%1</source>
        <comment>, offline: %1</comment>
        <translation>, offline: %1</translation>
    </message>
    <message>
        <source>、</source>
        <comment>, </comment>
        <translation>, </translation>
    </message>
    <message>
        <source>不接收网关群的报告：%1</source>
        <comment>not taking the fleet&apos;s reports: %1</comment>
        <translation>not taking the fleet&apos;s reports: %1</translation>
    </message>
    <message>
        <source>控制台暂时连不上 %1；正在重试</source>
        <comment>the console cannot reach %1 yet; trying again</comment>
        <translation>the console cannot reach %1 yet; trying again</translation>
    </message>
    <message>
        <source>代理 %1 拒绝了控制台：%2</source>
        <comment>the broker %1 refused the console: %2</comment>
        <translation>the broker %1 refused the console: %2</translation>
    </message>
    <message>
        <source>控制台从 %1 接收网关群</source>
        <comment>the console takes the fleet from %1</comment>
        <translation>the console takes the fleet from %1</translation>
    </message>
    <message>
        <source>控制台与 %1 断开；正在重试</source>
        <comment>the console lost %1; trying again</comment>
        <translation>the console lost %1; trying again</translation>
    </message>
    <message>
        <source>超过 %1 个网关在发布：其余网关的消息被拒收并计数</source>
        <comment>more than %1 gateways publish: the messages of further ones are refused and counted</comment>
        <translation>more than %1 gateways publish: the messages of further ones are refused and counted</translation>
    </message>
    <message>
        <source>网关 %1 列出的扫描器超过 %2 个：其余扫描器的报告被拒收并计数</source>
        <comment>gateway %1 names more than %2 scanners: the reports of further ones are refused and counted</comment>
        <translation>gateway %1 names more than %2 scanners: the reports of further ones are refused and counted</translation>
    </message>
    <message>
        <source>各网关列出的扫描器超过 %1 个：其余扫描器的报告被拒收并计数</source>
        <comment>the gateways name more than %1 scanners: the reports of further ones are refused and counted</comment>
        <translation>the gateways name more than %1 scanners: the reports of further ones are refused and counted</translation>
    </message>
    <message>
        <source>网关 %1 发送的多于控制台所能接收的：它在收件箱中的份额（%2 个报告）已满，它之后的报告被丢弃并计数</source>
        <comment>gateway %1 sends more than the console takes: its share of the inbox (%2 reports) is full, and its further reports are dropped and counted</comment>
        <translation>gateway %1 sends more than the console takes: its share of the inbox (%2 reports) is full, and its further reports are dropped and counted</translation>
    </message>
    <message>
        <source>拒收一条消息：它的主题含有 %1（%2）；之后的只计数</source>
        <comment>a message refused: its topic has %1 (%2); further ones are only counted</comment>
        <translation>a message refused: its topic has %1 (%2); further ones are only counted</translation>
    </message>
    <message>
        <source>网关 %1：无法读取原始报告：%2；之后无法读取的批次只计数</source>
        <comment>gateway %1: raw reports could not be read: %2; further unreadable batches are only counted</comment>
        <translation>gateway %1: raw reports could not be read: %2; further unreadable batches are only counted</translation>
    </message>
    <message>
        <source>网关 %1：拒收一个报告：%2；之后的拒收只计数</source>
        <comment>gateway %1: a report refused: %2; further refusals are only counted</comment>
        <translation>gateway %1: a report refused: %2; further refusals are only counted</translation>
    </message>
    <message>
        <source>网关 %1：拒收一个扫描器的报告：它含有 %2（%3）；之后的只计数</source>
        <comment>gateway %1: the reports of a scanner refused: it has %2 (%3); further ones are only counted</comment>
        <translation>gateway %1: the reports of a scanner refused: it has %2 (%3); further ones are only counted</translation>
    </message>
    <message>
        <source>网关 %1：无法读取一条 BTtoMQTT 消息：%2；之后的只计数</source>
        <comment>gateway %1: a BTtoMQTT message could not be read: %2; further ones are only counted</comment>
        <translation>gateway %1: a BTtoMQTT message could not be read: %2; further ones are only counted</translation>
    </message>
    <message>
        <source>网关 %1：拒收一条 BTtoMQTT 消息：%2；之后的只计数</source>
        <comment>gateway %1: a BTtoMQTT message refused: %2; further ones are only counted</comment>
        <translation>gateway %1: a BTtoMQTT message refused: %2; further ones are only counted</translation>
    </message>
</context>
<context>
    <name>GatewayEntries</name>
    <message>
        <source>网关 %1</source>
        <translation>Gateway %1</translation>
    </message>
    <message>
        <source>网关 %1 (离线)</source>
        <translation>Gateway %1 (offline)</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>历史记录已关闭：XDG_DATA_HOME 和 HOME 都未设置。</source>
        <comment>History is off: neither XDG_DATA_HOME nor HOME is set.</comment>
        <translation>History is off: neither XDG_DATA_HOME nor HOME is set.</translation>
    </message>
    <message>
        <source>被另一个程序锁定</source>
        <comment>is locked by another program</comment>
        <translation>is locked by another program</translation>
    </message>
    <message>
        <source>已损坏或不是历史数据库；文件保持原样</source>
        <comment>is damaged or is not a history database; the file is left as it is</comment>
        <translation>is damaged or is not a history database; the file is left as it is</translation>
    </message>
    <message>
        <source>无法增长：磁盘已满</source>
        <comment>cannot grow: the disk is full</comment>
        <translation>cannot grow: the disk is full</translation>
    </message>
    <message>
        <source>无法写入或读取：磁盘已满或出现故障</source>
        <comment>could not be written or read: the disk is full or failing</comment>
        <translation>could not be written or read: the disk is full or failing</translation>
    </message>
    <message>
        <source>无法以写入方式打开</source>
        <comment>cannot be opened for writing</comment>
        <translation>cannot be opened for writing</translation>
    </message>
    <message>
        <source>无法使用</source>
        <comment>cannot be used</comment>
        <translation>cannot be used</translation>
    </message>
    <message>
        <source>历史记录已关闭：数据库 %1 %2（%3）。之前保存的内容保留。</source>
        <comment>History is off: the database %1 %2 (%3). What was stored before is kept.</comment>
        <translation>History is off: the database %1 %2 (%3). What was stored before is kept.</translation>
    </message>
</context>
<context>
    <name>KnownDevices</name>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>在</source>
        <translation>present</translation>
    </message>
    <message>
        <source>不在</source>
        <translation>away</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>请选择要导出的视图</source>
        <translation>Choose the view to export</translation>
    </message>
    <message>
        <source>导出EXCEL</source>
        <translation>Export Excel</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>采集数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>清0</source>
        <translation>Reset to 0</translation>
    </message>
    <message>
        <source>停止接收</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>显示报文</source>
        <translation>Show raw</translation>
    </message>
    <message>
        <source>设备未连接</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>统计视图</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>记录视图</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>接收过滤</source>
        <translation>Receive filter</translation>
    </message>
    <message>
        <source>过滤</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>RSSI大于</source>
        <translation>RSSI over</translation>
    </message>
    <message>
        <source>MAC包含</source>
        <translation>MAC has</translation>
    </message>
    <message>
        <source>MAC不包含</source>
        <translation>MAC lacks</translation>
    </message>
    <message>
        <source>名称包含</source>
        <translation>Name has</translation>
    </message>
    <message>
        <source>接收次数大于</source>
        <translation>Count over</translation>
    </message>
    <message>
        <source>貿空不过滤</source>
        <translation>Empty: no filter</translation>
    </message>
    <message>
        <source>iBeacon</source>
        <translation>iBeacon</translation>
    </message>
    <message>
        <source>过滤总开关</source>
        <translation>Filter on</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx)</source>
        <translation>Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>记录视图已达上限 %1 行：最早的行将被移除，行号继续计数（设置 [keeping] recordRows）</source>
        <translation>The record view holds its limit of %1 rows: the oldest rows now leave as new ones come, and the row numbers go on counting (setting [keeping] recordRows)</translation>
    </message>
    <message>
        <source>未找到扫描器：插入后自动列出；没有扫描器时，quorrel --simulate 显示演示；插入后无法读写时，以 root 安装 packaging/70-quorrel-scanner.rules 到 /etc/udev/rules.d/（Debian 软件包已自带）</source>
        <translation>No scanner found: one plugged in is listed by itself; without a scanner, quorrel --simulate shows a demonstration; when a plugged-in scanner cannot be read and written, install packaging/70-quorrel-scanner.rules into /etc/udev/rules.d/ as root (the Debian package brings it)</translation>
    </message>
    <message>
        <source>未找到扫描器：插入后自动列出（详见日志）</source>
        <translation>No scanner found: one is listed once plugged in (see the log)</translation>
    </message>
</context>
<context>
    <name>Publishing</name>
    <message>
        <source>连接中</source>
        <comment>connecting</comment>
        <translation>connecting</translation>
    </message>
    <message>
        <source>已连接</source>
        <comment>connected</comment>
        <translation>connected</translation>
    </message>
    <message>
        <source>已断开</source>
        <comment>disconnected</comment>
        <translation>disconnected</translation>
    </message>
    <message>
        <source>已停止</source>
        <comment>stopped</comment>
        <translation>stopped</translation>
    </message>
    <message>
        <source>MQTT %1 %2，%3 条排队，%4 条丢弃</source>
        <comment>MQTT %1 %2, %3 queued, %4 dropped</comment>
        <translation>MQTT %1 %2, %3 queued, %4 dropped</translation>
    </message>
    <message>
        <source>无法连接到 %1：%2</source>
        <comment>cannot connect to %1: %2</comment>
        <translation>cannot connect to %1: %2</translation>
    </message>
    <message>
        <source>与 %1 的连接断开：%2</source>
        <comment>lost the connection to %1: %2</comment>
        <translation>lost the connection to %1: %2</translation>
    </message>
    <message>
        <source>无法读取 %1；不发布</source>
        <comment>cannot read %1; not publishing</comment>
        <translation>cannot read %1; not publishing</translation>
    </message>
    <message>
        <source>MQTT 客户端内存不足</source>
        <comment>out of memory for the MQTT client</comment>
        <translation>out of memory for the MQTT client</translation>
    </message>
    <message>
        <source>代理 %1 拒绝了连接：%2</source>
        <comment>the broker %1 refused the connection: %2</comment>
        <translation>the broker %1 refused the connection: %2</translation>
    </message>
    <message>
        <source>已连接到 %1，客户端标识 %2</source>
        <comment>connected to %1 as %2</comment>
        <translation>connected to %1 as %2</translation>
    </message>
    <message>
        <source>发往 %1 的消息被拒绝：%2</source>
        <comment>a message for %1 was refused: %2</comment>
        <translation>a message for %1 was refused: %2</translation>
    </message>
    <message>
        <source>%1；将重试，间隔最长一分钟</source>
        <comment>%1; trying again with pauses up to a minute</comment>
        <translation>%1; trying again with pauses up to a minute</translation>
    </message>
    <message>
        <source>关闭时有 %1 条消息未发送</source>
        <comment>closing with %1 messages not sent</comment>
        <translation>closing with %1 messages not sent</translation>
    </message>
    <message>
        <source>%1 没有应答</source>
        <comment>no answer from %1</comment>
        <translation>no answer from %1</translation>
    </message>
    <message>
        <source>MQTT：%1</source>
        <comment>MQTT: %1</comment>
        <translation>MQTT: %1</translation>
    </message>
    <message>
        <source>代理在登录前关闭了 TLS 连接；它可能需要客户端证书（--mqtt-cert 和 --mqtt-key）</source>
        <comment>the broker closed the TLS connection before the login; it may want a client certificate (--mqtt-cert and --mqtt-key)</comment>
        <translation>the broker closed the TLS connection before the login; it may want a client certificate (--mqtt-cert and --mqtt-key)</translation>
    </message>
    <message>
        <source>连接已关闭</source>
        <comment>the connection was closed</comment>
        <translation>the connection was closed</translation>
    </message>
    <message>
        <source>未知主机 %1</source>
        <comment>unknown host %1</comment>
        <translation>unknown host %1</translation>
    </message>
    <message>
        <source>TLS 失败</source>
        <comment>TLS failed</comment>
        <translation>TLS failed</translation>
    </message>
    <message>
        <source>密钥文件中 %1 的密钥无法验证它的广播（密钥错误？）；不发布它的数值</source>
        <comment>the key of %1 in the keys file does not verify its adverts (a wrong key?); its values are not published</comment>
        <translation>the key of %1 in the keys file does not verify its adverts (a wrong key?); its values are not published</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>RSSI (dBm)</source>
        <translation>RSSI (dBm)</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>highest</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>lowest</translation>
    </message>
    <message>
        <source>报文</source>
        <translation>reports</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>秒（自图中第一个报文起）</source>
        <translation>seconds from the first report charted</translation>
    </message>
</context>
<context>
    <name>Rooms</name>
    <message>
        <source>房间：%1</source>
        <comment>rooms: %1</comment>
        <translation>rooms: %1</translation>
    </message>
    <message>
        <source>房间：丢弃了 %1 条在场消息</source>
        <comment>rooms: %1 presence messages dropped</comment>
        <translation>rooms: %1 presence messages dropped</translation>
    </message>
</context>
<context>
    <name>SensorEventList</name>
    <message>
        <source>按下</source>
        <translation>press</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>double press</translation>
    </message>
    <message>
        <source>三击</source>
        <translation>triple press</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>long press</translation>
    </message>
    <message>
        <source>长按后双击</source>
        <translation>long and double press</translation>
    </message>
    <message>
        <source>长按后三击</source>
        <translation>long and triple press</translation>
    </message>
    <message>
        <source>按住</source>
        <translation>hold</translation>
    </message>
    <message>
        <source>向左旋转</source>
        <translation>turned left</translation>
    </message>
    <message>
        <source>向右旋转</source>
        <translation>turned right</translation>
    </message>
    <message>
        <source>进入</source>
        <translation>entry</translation>
    </message>
    <message>
        <source>离开</source>
        <translation>exit</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>other</translation>
    </message>
</context>
<context>
    <name>SensorValues</name>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>已加密</source>
        <translation>encrypted</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>temperature</translation>
    </message>
    <message>
        <source>温度 1</source>
        <translation>temperature 1</translation>
    </message>
    <message>
        <source>温度 2</source>
        <translation>temperature 2</translation>
    </message>
    <message>
        <source>温度 3</source>
        <translation>temperature 3</translation>
    </message>
    <message>
        <source>温度 4</source>
        <translation>temperature 4</translation>
    </message>
    <message>
        <source>温度 5</source>
        <translation>temperature 5</translation>
    </message>
    <message>
        <source>温度 6</source>
        <translation>temperature 6</translation>
    </message>
    <message>
        <source>露点</source>
        <translation>dew point</translation>
    </message>
    <message>
        <source>温度 1 报警上限</source>
        <translation>temperature 1 high alarm</translation>
    </message>
    <message>
        <source>温度 2 报警上限</source>
        <translation>temperature 2 high alarm</translation>
    </message>
    <message>
        <source>温度 3 报警上限</source>
        <translation>temperature 3 high alarm</translation>
    </message>
    <message>
        <source>温度 4 报警上限</source>
        <translation>temperature 4 high alarm</translation>
    </message>
    <message>
        <source>温度 1 报警下限</source>
        <translation>temperature 1 low alarm</translation>
    </message>
    <message>
        <source>温度 2 报警下限</source>
        <translation>temperature 2 low alarm</translation>
    </message>
    <message>
        <source>温度 3 报警下限</source>
        <translation>temperature 3 low alarm</translation>
    </message>
    <message>
        <source>温度 4 报警下限</source>
        <translation>temperature 4 low alarm</translation>
    </message>
    <message>
        <source>最高温度</source>
        <translation>highest temperature</translation>
    </message>
    <message>
        <source>最高温度时刻</source>
        <translation>uptime at highest temperature</translation>
    </message>
    <message>
        <source>最低温度</source>
        <translation>lowest temperature</translation>
    </message>
    <message>
        <source>最低温度时刻</source>
        <translation>uptime at lowest temperature</translation>
    </message>
    <message>
        <source>打开过久</source>
        <translation>left open</translation>
    </message>
    <message>
        <source>湿度</source>
        <translation>humidity</translation>
    </message>
    <message>
        <source>电量</source>
        <translation>battery</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>voltage</translation>
    </message>
    <message>
        <source>电流</source>
        <translation>current</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>power</translation>
    </message>
    <message>
        <source>电能</source>
        <translation>energy</translation>
    </message>
    <message>
        <source>气压</source>
        <translation>air pressure</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>pressure</translation>
    </message>
    <message>
        <source>照度</source>
        <translation>illuminance</translation>
    </message>
    <message>
        <source>紫外线指数</source>
        <translation>UV index</translation>
    </message>
    <message>
        <source>二氧化碳</source>
        <translation>CO2</translation>
    </message>
    <message>
        <source>TVOC</source>
        <translation>TVOC</translation>
    </message>
    <message>
        <source>PM2.5</source>
        <translation>PM2.5</translation>
    </message>
    <message>
        <source>PM10</source>
        <translation>PM10</translation>
    </message>
    <message>
        <source>甲醛</source>
        <translation>formaldehyde</translation>
    </message>
    <message>
        <source>土壤湿度</source>
        <translation>soil moisture</translation>
    </message>
    <message>
        <source>电导率</source>
        <translation>conductivity</translation>
    </message>
    <message>
        <source>重量</source>
        <translation>weight</translation>
    </message>
    <message>
        <source>阻抗</source>
        <translation>impedance</translation>
    </message>
    <message>
        <source>比重</source>
        <translation>specific gravity</translation>
    </message>
    <message>
        <source>液位</source>
        <translation>level</translation>
    </message>
    <message>
        <source>平均用量</source>
        <translation>average use</translation>
    </message>
    <message>
        <source>总用量</source>
        <translation>total use</translation>
    </message>
    <message>
        <source>加速度 X</source>
        <translation>acceleration X</translation>
    </message>
    <message>
        <source>加速度 Y</source>
        <translation>acceleration Y</translation>
    </message>
    <message>
        <source>加速度 Z</source>
        <translation>acceleration Z</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>open</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>motion</translation>
    </message>
    <message>
        <source>移动次数</source>
        <translation>movements</translation>
    </message>
    <message>
        <source>正在移动</source>
        <translation>moving</translation>
    </message>
    <message>
        <source>有人</source>
        <translation>presence</translation>
    </message>
    <message>
        <source>烟雾</source>
        <translation>smoke</translation>
    </message>
    <message>
        <source>警报</source>
        <translation>alarm</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>button</translation>
    </message>
    <message>
        <source>按键 1</source>
        <translation>button 1</translation>
    </message>
    <message>
        <source>按键 2</source>
        <translation>button 2</translation>
    </message>
    <message>
        <source>按键 3</source>
        <translation>button 3</translation>
    </message>
    <message>
        <source>按键 4</source>
        <translation>button 4</translation>
    </message>
    <message>
        <source>按键 5</source>
        <translation>button 5</translation>
    </message>
    <message>
        <source>按键 6</source>
        <translation>button 6</translation>
    </message>
    <message>
        <source>按键 7</source>
        <translation>button 7</translation>
    </message>
    <message>
        <source>按键 8</source>
        <translation>button 8</translation>
    </message>
    <message>
        <source>开关</source>
        <translation>switched on</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>position</translation>
    </message>
    <message>
        <source>外接探头</source>
        <translation>external probe</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>state</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>mode</translation>
    </message>
    <message>
        <source>区域</source>
        <translation>sector</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>duration</translation>
    </message>
    <message>
        <source>读数质量</source>
        <translation>reading quality</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>sync</translation>
    </message>
    <message>
        <source>计数</source>
        <translation>count</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>sequence number</translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation>uptime</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>transmit power</translation>
    </message>
    <message>
        <source>Major</source>
        <translation>major</translation>
    </message>
    <message>
        <source>Minor</source>
        <translation>minor</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>acceleration</translation>
    </message>
    <message>
        <source>正在充电</source>
        <translation>battery charging</translation>
    </message>
    <message>
        <source>已校准</source>
        <translation>calibrated</translation>
    </message>
    <message>
        <source>一氧化碳</source>
        <translation>carbon monoxide</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>channel</translation>
    </message>
    <message>
        <source>低温</source>
        <translation>cold</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>黑暗</source>
        <translation>dark</translation>
    </message>
    <message>
        <source>旋钮</source>
        <translation>dimmer</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>direction</translation>
    </message>
    <message>
        <source>距离 (m)</source>
        <translation>distance (m)</translation>
    </message>
    <message>
        <source>距离 (mm)</source>
        <translation>distance (mm)</translation>
    </message>
    <message>
        <source>车库门</source>
        <translation>garage door</translation>
    </message>
    <message>
        <source>燃气</source>
        <translation>gas</translation>
    </message>
    <message>
        <source>检测到燃气</source>
        <translation>gas detected</translation>
    </message>
    <message>
        <source>开关量</source>
        <translation>binary value</translation>
    </message>
    <message>
        <source>角速度</source>
        <translation>gyroscope</translation>
    </message>
    <message>
        <source>高温</source>
        <translation>heat</translation>
    </message>
    <message>
        <source>进入次数</source>
        <translation>entries</translation>
    </message>
    <message>
        <source>漏水</source>
        <translation>leak</translation>
    </message>
    <message>
        <source>指示灯</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>有光</source>
        <translation>light</translation>
    </message>
    <message>
        <source>光照等级</source>
        <translation>light level</translation>
    </message>
    <message>
        <source>电量低</source>
        <translation>battery low</translation>
    </message>
    <message>
        <source>潮湿</source>
        <translation>moisture</translation>
    </message>
    <message>
        <source>离开次数</source>
        <translation>exits</translation>
    </message>
    <message>
        <source>报文编号</source>
        <translation>packet id</translation>
    </message>
    <message>
        <source>已插入</source>
        <translation>plugged in</translation>
    </message>
    <message>
        <source>降水量</source>
        <translation>precipitation</translation>
    </message>
    <message>
        <source>故障</source>
        <translation>problem</translation>
    </message>
    <message>
        <source>按键次数</source>
        <translation>button presses</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>rotation</translation>
    </message>
    <message>
        <source>转速</source>
        <translation>rotational speed</translation>
    </message>
    <message>
        <source>运行中</source>
        <translation>running</translation>
    </message>
    <message>
        <source>安全</source>
        <translation>safe</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>sound</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>speed</translation>
    </message>
    <message>
        <source>步数</source>
        <translation>steps</translation>
    </message>
    <message>
        <source>防拆</source>
        <translation>tamper</translation>
    </message>
    <message>
        <source>倾角</source>
        <translation>tilt</translation>
    </message>
    <message>
        <source>时间戳</source>
        <translation>timestamp</translation>
    </message>
    <message>
        <source>已解锁</source>
        <translation>unlocked</translation>
    </message>
    <message>
        <source>储罐液位</source>
        <translation>tank level</translation>
    </message>
    <message>
        <source>状态码</source>
        <translation>status code</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>serial number</translation>
    </message>
    <message>
        <source>型号代码</source>
        <translation>model code</translation>
    </message>
    <message>
        <source>检测到磁铁</source>
        <translation>magnet detected</translation>
    </message>
    <message>
        <source>俯仰角</source>
        <translation>pitch</translation>
    </message>
    <message>
        <source>横滚角</source>
        <translation>roll</translation>
    </message>
    <message>
        <source>晃动次数</source>
        <translation>shakes</translation>
    </message>
    <message>
        <source>已唤醒</source>
        <translation>awake</translation>
    </message>
    <message>
        <source>心率</source>
        <translation>heart rate</translation>
    </message>
    <message>
        <source>振动</source>
        <translation>vibration</translation>
    </message>
    <message>
        <source>体积</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>流量</source>
        <translation>flow rate</translation>
    </message>
    <message>
        <source>存储体积</source>
        <translation>stored volume</translation>
    </message>
    <message>
        <source>用水量</source>
        <translation>water</translation>
    </message>
</context>
<context>
    <name>SystemErrors</name>
    <message>
        <source>没有那个文件或目录</source>
        <comment>No such file or directory</comment>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>权限不够</source>
        <comment>Permission denied</comment>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>设备上没有空间</source>
        <comment>No space left on device</comment>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>只读文件系统</source>
        <comment>Read-only file system</comment>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>是一个目录</source>
        <comment>Is a directory</comment>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>不是目录</source>
        <comment>Not a directory</comment>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>拒绝连接</source>
        <comment>Connection refused</comment>
        <translation>Connection refused</translation>
    </message>
    <message>
        <source>连接被对方重置</source>
        <comment>Connection reset by peer</comment>
        <translation>Connection reset by peer</translation>
    </message>
    <message>
        <source>连接超时</source>
        <comment>Connection timed out</comment>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>没有到主机的路由</source>
        <comment>No route to host</comment>
        <translation>No route to host</translation>
    </message>
    <message>
        <source>网络不可达</source>
        <comment>Network is unreachable</comment>
        <translation>Network is unreachable</translation>
    </message>
</context>
<context>
    <name>ViewColumns</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>首次</source>
        <translation>First</translation>
    </message>
    <message>
        <source>最近一次</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>品牌</source>
        <translation>Brand</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>读数</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>电量</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>最后读数</source>
        <translation>Last reading</translation>
    </message>
    <message>
        <source>房间</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>在场</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>最后听到</source>
        <translation>Last heard</translation>
    </message>
    <message>
        <source>最后地址</source>
        <translation>Last address</translation>
    </message>
    <message>
        <source>告警</source>
        <translation>Alerts</translation>
    </message>
</context>
<context>
    <name>WindowKeeping</name>
    <message>
        <source>设置 [keeping] %1 的值“%2”无效，应为 %3 到 %4 的整数；使用 %5</source>
        <translation>The setting [keeping] %1 has the value “%2”, which is not a whole number from %3 to %4; using %5</translation>
    </message>
</context>
<context>
    <name>quorrel::AdvertiserDetailWindow</name>
    <message>
        <source>地址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>厂商：</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>信标：</source>
        <translation>Beacon:</translation>
    </message>
    <message>
        <source>接收次数：</source>
        <translation>Reports:</translation>
    </message>
    <message>
        <source>接收速率：</source>
        <translation>Report rate:</translation>
    </message>
    <message>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>窗口打开后 %1 次，本次会话共 %2 次</source>
        <translation>%1 since the window opened, %2 in the session</translation>
    </message>
    <message>
        <source>%1 次/秒</source>
        <translation>%1 / s</translation>
    </message>
    <message>
        <source>格式错误：%1</source>
        <translation>malformed: %1</translation>
    </message>
    <message>
        <source>长度 %1</source>
        <translation>length %1</translation>
    </message>
    <message>
        <source>在 RSSI 图表旁绘制的传感器数值</source>
        <translation>The sensor value charted beside the RSSI</translation>
    </message>
    <message>
        <source>传感器：</source>
        <translation>Sensor:</translation>
    </message>
    <message>
        <source>图表数值：</source>
        <translation>Chart value:</translation>
    </message>
    <message>
        <source>（已加密，密钥不符）</source>
        <translation>(encrypted, the key does not match)</translation>
    </message>
    <message>
        <source>（已加密，没有密钥）</source>
        <translation>(encrypted, no key)</translation>
    </message>
    <message>
        <source>不可能的读数：%1</source>
        <translation>Impossible reading: %1</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>Gateways</translation>
    </message>
    <message>
        <source>仅 RSSI</source>
        <translation>RSSI only</translation>
    </message>
</context>
<context>
    <name>quorrel::CaptureControls</name>
    <message>
        <source>捕获</source>
        <translation>Captures</translation>
    </message>
    <message>
        <source>打开捕获文件...</source>
        <translation>Open capture...</translation>
    </message>
    <message>
        <source>按录制时的速度打开捕获文件...</source>
        <translation>Open capture at recorded pace...</translation>
    </message>
    <message>
        <source>本次会话的捕获另存为...</source>
        <translation>Save session capture as...</translation>
    </message>
    <message>
        <source>停止回放</source>
        <translation>Stop replay</translation>
    </message>
    <message>
        <source>打开捕获文件</source>
        <translation>Open capture</translation>
    </message>
    <message>
        <source>捕获文件 (*.pcapng *.pcap *.cap *.btsnoop *.log *.txt);;所有文件 (*)</source>
        <translation>Captures (*.pcapng *.pcap *.cap *.btsnoop *.log *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>保存本次会话的捕获</source>
        <translation>Save session capture</translation>
    </message>
    <message>
        <source>pcapng 捕获文件 (*.pcapng)</source>
        <translation>pcapng (*.pcapng)</translation>
    </message>
</context>
<context>
    <name>quorrel::FilterNumberMark</name>
    <message>
        <source>“%1”不是整数，此项按空白处理</source>
        <translation>“%1” is not a whole number; this field counts as empty</translation>
    </message>
</context>
<context>
    <name>quorrel::FollowedIdentity</name>
    <message>
        <source>已知设备：它的任一地址的报告都显示在此窗口中</source>
        <translation>Known device: the reports from any of its addresses show in this window</translation>
    </message>
    <message>
        <source>设备：</source>
        <translation>Device:</translation>
    </message>
</context>
<context>
    <name>quorrel::GatewayHearingsView</name>
    <message>
        <source>窗口打开后的秒数</source>
        <translation>seconds since the window opened</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>最新 RSSI</source>
        <translation>Latest RSSI</translation>
    </message>
    <message>
        <source>平均 RSSI</source>
        <translation>Mean RSSI</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>最近一次</source>
        <translation>Last heard</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>房间：无</source>
        <translation>Room: none</translation>
    </message>
    <message>
        <source>房间：%1，自 %2 起</source>
        <translation>Room: %1, since %2</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>offline</translation>
    </message>
</context>
<context>
    <name>quorrel::KnownDevicesPage</name>
    <message>
        <source>设备</source>
        <translation>Devices</translation>
    </message>
</context>
<context>
    <name>quorrel::RoomsPage</name>
    <message>
        <source>房间</source>
        <translation>Rooms</translation>
    </message>
</context>
<context>
    <name>quorrel::SearchField</name>
    <message>
        <source>搜索 MAC、名称、备注 (Ctrl+F)</source>
        <translation>Search MAC, name, remark (Ctrl+F)</translation>
    </message>
    <message>
        <source>只显示 MAC、名称或备注包含此文字的行（不区分大小写）；Esc 清除</source>
        <translation>Shows only the rows whose MAC, name or remark contains this text, ignoring case; Esc clears it</translation>
    </message>
</context>
<context>
    <name>quorrel::SensorEventList</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>quorrel::SensorPage</name>
    <message>
        <source>传感器</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>传感器密钥文件无法使用：%1</source>
        <translation>The sensor keys file cannot be used: %1</translation>
    </message>
    <message>
        <source>%1 的传感器密钥不符，其加密读数未显示</source>
        <translation>The sensor key of %1 does not match; its encrypted readings are not shown</translation>
    </message>
</context>
<context>
    <name>quorrel::WindowAlerts</name>
    <message>
        <source>已知设备文件：%1</source>
        <translation>Known devices file: %1</translation>
    </message>
    <message>
        <source>告警：%1 的“%2”开始</source>
        <translation>Alert: %1 “%2” started</translation>
    </message>
    <message>
        <source>告警：%1 的“%2”结束</source>
        <translation>Alert: %1 “%2” ended</translation>
    </message>
    <message>
        <source>（%1 %2）</source>
        <translation> (%1 %2)</translation>
    </message>
    <message>
        <source>Quorrel 告警：%1</source>
        <translation>Quorrel alert: %1</translation>
    </message>
</context>
</TS>
