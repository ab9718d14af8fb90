// FillColor: the whole screen covered with the current board's fill colour, blended by its alpha.
float4 Color = float4(1, 1, 1, 1);
struct VSOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VSOut VS(float4 pos : POSITION, float2 uv : TEXCOORD0) {
  VSOut o;
  o.Pos = pos;
  o.UV = uv;
  return o;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return Color; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
